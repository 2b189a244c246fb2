#!/usr/bin/env python3
"""A fleet of N simulated gateways (firmware 3.11, replies paced at 9600
baud), each behind socat on a loopback TCP port, backed up and checked for
drift with the velmora.gateway collection's example playbooks and Ansible's
forks (forks = N). Prints, for N = 1, 10 and 40: one site's read time
(velmora-cli alone), the wall time of Ansible running a trivial command on
every site (its own start-up and a task's round trip), of the backup and of
the check-mode drift run, and per site the CPU time and the memory (peak
proportional set size of every process of the run, summed, over N).

Usage: bench/bench_fleet.py [build folder] (default build-bench); FLEET
overrides the sizes ("1 10 40"). Needs ansible-core and socat.
"""

import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COLLECTIONS = os.path.join(ROOT, 'ansible')
EXAMPLES = os.path.join(COLLECTIONS, 'ansible_collections', 'velmora', 'gateway', 'docs', 'examples')


def free_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


def wait_for(port):
    for _ in range(200):
        try:
            socket.create_connection(('127.0.0.1', port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError('nothing listens on 127.0.0.1:%d' % port)


class Fleet(object):
    def __init__(self, build, size):
        self.processes = []
        self.ports = []
        for _ in range(size):
            sim = subprocess.Popen([os.path.join(build, 'gateway-sim'), '--firmware', '311', '--pace'],
                                   stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            pty = sim.stdout.readline().decode().strip()
            port = free_port()
            server = subprocess.Popen(['socat', 'TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork,max-children=1' % port,
                                       'FILE:%s,raw,echo=0' % pty], stderr=subprocess.DEVNULL)
            self.processes += [server, sim]
            self.ports.append(port)
        for port in self.ports:
            wait_for(port)

    def stop(self):
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            process.wait()


def tree(root):
    """`root` and every process below it."""
    children = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open('/proc/%s/stat' % entry) as f:
                    parent = int(f.read().rsplit(')', 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += children.get(pid, [])
    return found


def pss_kib(pid):
    try:
        with open('/proc/%d/smaps_rollup' % pid) as f:
            for line in f:
                if line.startswith('Pss:'):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def measured(command, environment):
    """Wall time, CPU time (user + system of every process waited for) and
    the peak of the summed proportional set size of the process tree."""
    before = os.times()
    start = time.monotonic()
    process = subprocess.Popen(command, env=environment, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    peak = [0]

    def sample():
        while process.poll() is None:
            peak[0] = max(peak[0], sum(pss_kib(pid) for pid in tree(process.pid)))
            time.sleep(0.05)

    sampler = threading.Thread(target=sample)
    sampler.start()
    out = process.communicate()[0]
    wall = time.monotonic() - start
    sampler.join()
    after = os.times()
    if process.returncode != 0:
        raise RuntimeError('%s failed:\n%s' % (' '.join(command), out.decode(errors='replace')))
    cpu = (after.children_user - before.children_user) + (after.children_system - before.children_system)
    return wall, cpu, peak[0]


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, 'build-bench'))
    if not shutil.which('ansible-playbook') or not shutil.which('socat'):
        print('skipped: ansible-core or socat is not installed')
        return 0
    cli = os.path.join(build, 'velmora-cli')
    sizes = [int(n) for n in os.environ.get('FLEET', '1 10 40').split()]
    work = tempfile.mkdtemp(prefix='velmora-fleet-')
    environment = dict(os.environ, PATH=build + os.pathsep + os.environ['PATH'],
                       ANSIBLE_COLLECTIONS_PATH=COLLECTIONS, ANSIBLE_LOCAL_TEMP=os.path.join(work, 'tmp'),
                       ANSIBLE_HOME=os.path.join(work, 'home'), ANSIBLE_RETRY_FILES_ENABLED='0',
                       ANSIBLE_HOST_KEY_CHECKING='0', ANSIBLE_NOCOLOR='1')
    trivial = os.path.join(work, 'trivial.yml')
    with open(trivial, 'w') as f:
        f.write('- hosts: sites\n  gather_facts: false\n  tasks:\n    - ansible.builtin.command: "true"\n')
    print('Fleet of simulated gateways (firmware 3.11, 9600 baud) behind socat on loopback, forks = N:')
    print('  %3s  %9s  %9s  %9s  %9s  %9s  %9s  %9s'
          % ('N', 'one read', 'trivial', 'backup', 'drift', 'beyond', 'CPU/site', 'mem/site'))
    try:
        for size in sizes:
            fleet = Fleet(build, size)
            try:
                inventory = os.path.join(work, 'inventory-%d.ini' % size)
                with open(inventory, 'w') as f:
                    f.write('[sites]\n')
                    for i, port in enumerate(fleet.ports):
                        f.write('site%02d velmora_port=tcp://127.0.0.1:%d\n' % (i + 1, port))
                    f.write('[sites:vars]\nansible_connection=local\nansible_python_interpreter=/usr/bin/python3\n')
                reads = []
                for i in range(3):
                    start = time.monotonic()
                    subprocess.run([cli, 'read', 'tcp://127.0.0.1:%d' % fleet.ports[0],
                                    os.path.join(work, 'one-%d.ini' % i), '--quiet'], check=True)
                    reads.append(time.monotonic() - start)
                one = statistics.median(reads)
                backups = os.path.join(work, 'backups-%d' % size)
                os.mkdir(backups)
                playbook = ['ansible-playbook', '-i', inventory, '--forks', str(size)]
                trivial_wall = measured(playbook + [trivial], environment)[0]
                backup = measured(playbook + [os.path.join(EXAMPLES, 'backup.yml'), '-e', 'backup_dir=' + backups],
                                  environment)
                drift = measured(playbook + [os.path.join(EXAMPLES, 'drift.yml'), '--check', '-e',
                                             'reference_dir=' + backups], environment)
                print('  %3d  %8.2fs  %8.2fs  %8.2fs  %8.2fs  %8.2fs  %8.2fs  %6d KiB'
                      % (size, one, trivial_wall, backup[0], drift[0], backup[0] - trivial_wall,
                         backup[1] / size, backup[2] // size))
            finally:
                fleet.stop()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print('  one read: velmora-cli alone; trivial: Ansible running "true" on every site; backup, drift:')
    print('  the example playbooks (drift with --check); beyond: backup less trivial, the gateways\' share,')
    print('  to set against one read; CPU and memory per site: of the backup run, every process of it, over N')
    return 0


if __name__ == '__main__':
    sys.exit(main())
