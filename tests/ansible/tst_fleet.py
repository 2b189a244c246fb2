#!/usr/bin/env python3
"""The velmora.gateway collection driven by a real ansible-playbook against
simulated gateways, each behind socat on its own loopback TCP port: read
fetches every site; check mode with diff reports the one edited site and
sends no write request; the real run changes that site only and a second
run nothing; a site whose server is gone fails alone; a refused file fails
with velmora-cli's words.

Run by CTest with VELMORA_CLI and GATEWAY_SIM naming the built programs.
The steps build on each other and run in the order of their names.
"""

import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
COLLECTIONS = os.path.join(HERE, '..', '..', 'ansible')
SITES = ('site1', 'site2', 'site3')
EDITED = 'site2'


def free_loopback_port():
    with socket.socket() as probe:
        probe.bind(('127.0.0.1', 0))
        return probe.getsockname()[1]


def wait_for_listener(port, seconds=10):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            socket.create_connection(('127.0.0.1', port), timeout=1).close()
            return True
        except OSError:
            time.sleep(0.05)
    return False


def replace_value(path, section, key, value):
    """`key` of `section` set to `value`, every other byte kept."""
    with open(path, 'rb') as f:
        lines = f.read().split(b'\r\n')
    inside = False
    for i, line in enumerate(lines):
        if line.startswith(b'['):
            inside = line.strip().lower() == ('[%s]' % section).lower().encode()
        elif inside and line.lower().startswith(key.lower().encode() + b'='):
            lines[i] = key.encode() + b'=' + value.encode('cp1252')
            break
    else:
        raise AssertionError('%s has no [%s] %s' % (path, section, key))
    with open(path, 'wb') as f:
        f.write(b'\r\n'.join(lines))


def section_values(content, section):
    """The key=value lines of `section`."""
    lines, inside = [], False
    for line in content.split(b'\r\n'):
        if line.startswith(b'['):
            inside = line.strip().lower() == ('[%s]' % section).lower().encode()
        elif inside and b'=' in line:
            lines.append(line)
    return lines


class Site(object):
    """One simulated gateway on a pseudo-terminal, served on loopback TCP."""

    def __init__(self, name, folder):
        self.name = name
        self.log_path = os.path.join(folder, name + '-sim.log')
        self.log = open(self.log_path, 'wb')
        self.sim = subprocess.Popen([os.environ['GATEWAY_SIM'], '--verbose'], stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=self.log)
        self.pty = self.sim.stdout.readline().decode().strip()
        self.port = free_loopback_port()
        # One connection at a time, each opening the terminal anew.
        self.server = subprocess.Popen(
            ['socat', 'TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr,fork,max-children=1' % self.port,
             'FILE:%s,raw,echo=0' % self.pty], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if not self.pty.startswith('/dev/') or not wait_for_listener(self.port):
            raise RuntimeError('%s: the simulator or socat did not start' % name)

    def address(self):
        return 'tcp://127.0.0.1:%d' % self.port

    def requests(self):
        """The requests the gateway received so far."""
        self.log.flush()
        with open(self.log_path, 'rb') as f:
            return [line.split(b'<- ', 1)[1] for line in f.read().splitlines() if b': <- ' in line]

    def stop_server(self):
        if self.server.poll() is None:
            self.server.terminate()
            self.server.wait(10)

    def stop(self):
        self.stop_server()
        self.sim.terminate()
        self.sim.wait(10)
        self.log.close()


class FleetTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.ansible = shutil.which('ansible-playbook')
        if not cls.ansible or not shutil.which('socat'):
            raise unittest.SkipTest('ansible-playbook or socat missing: scripts/install-deps.sh --tests installs them')
        cls.folder = tempfile.mkdtemp(prefix='velmora-fleet-')
        cls.sites = {}
        try:
            for name in SITES:
                cls.sites[name] = Site(name, cls.folder)
        except Exception:
            cls.tearDownClass()
            raise
        cls.backups = os.path.join(cls.folder, 'backups')
        cls.reference = os.path.join(cls.folder, 'reference')
        os.mkdir(cls.backups)
        cls.inventory = os.path.join(cls.folder, 'inventory.ini')
        with open(cls.inventory, 'w') as f:
            f.write('[sites]\n')
            for name, site in cls.sites.items():
                f.write('%s velmora_port=%s\n' % (name, site.address()))
            f.write('[sites:vars]\nansible_connection=local\nansible_python_interpreter=%s\n' % sys.executable)

    @classmethod
    def tearDownClass(cls):
        for site in cls.sites.values():
            site.stop()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def play(self, playbook, files, *options, cli_on_path=True):
        """Runs `playbook` over the sites; each host's result of its one task."""
        cli = os.environ['VELMORA_CLI']
        path = os.environ.get('PATH', '')
        environment = dict(
            os.environ,
            # velmora-cli is found on PATH, as on a site computer.
            PATH=os.path.dirname(cli) + os.pathsep + path if cli_on_path else path,
            ANSIBLE_COLLECTIONS_PATH=os.path.abspath(COLLECTIONS),
            ANSIBLE_CALLBACK_PLUGINS=os.path.join(HERE, 'callback_plugins'),
            ANSIBLE_STDOUT_CALLBACK='results_json',
            ANSIBLE_FORKS='10',
            ANSIBLE_LOCAL_TEMP=os.path.join(self.folder, 'ansible-tmp'),
            ANSIBLE_HOME=os.path.join(self.folder, 'ansible-home'),
            ANSIBLE_RETRY_FILES_ENABLED='0',
            ANSIBLE_NOCOLOR='1')
        run = subprocess.run([self.ansible, '-i', self.inventory, os.path.join(HERE, playbook),
                              '-e', 'files=' + files] + list(options),
                             env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, timeout=180)
        try:
            report = json.loads(run.stdout)
        except ValueError:
            self.fail('ansible-playbook gave no report (status %d): %s %s' % (run.returncode, run.stdout, run.stderr))
        tasks = report['plays'][0]['tasks']
        self.assertEqual(len(tasks), 1, run.stdout)
        return tasks[0]['hosts']

    def assertFailedWith(self, result, words):
        self.assertTrue(result.get('failed'), result)
        self.assertIn(words, result['msg'])

    def test_1_read_fetches_every_gateway(self):
        results = self.play('read.yml', self.backups)
        for name in SITES:
            result = results[name]
            self.assertFalse(result.get('failed'), result)
            self.assertTrue(result['changed'], result)
            self.assertEqual(result['firmware'], '3.11')
            self.assertGreater(result['records'], 0)
            with open(os.path.join(self.backups, name + '.ini'), 'rb') as f:
                self.assertIn(b'[SOURCE]', f.read())
        # Read again: nothing new, and the files stay as they are.
        before = {name: os.stat(os.path.join(self.backups, name + '.ini')).st_mtime_ns for name in SITES}
        results = self.play('read.yml', self.backups)
        for name in SITES:
            self.assertFalse(results[name]['changed'], results[name])
            self.assertEqual(os.stat(os.path.join(self.backups, name + '.ini')).st_mtime_ns, before[name])

    def test_2_check_mode_reports_the_edited_site_and_writes_nothing(self):
        shutil.copytree(self.backups, self.reference)
        replace_value(os.path.join(self.reference, EDITED + '.ini'), 'QVR3', 'EDV1', '42')
        seen = {name: len(site.requests()) for name, site in self.sites.items()}
        results = self.play('config.yml', self.reference, '--check', '--diff')
        for name in SITES:
            result = results[name]
            self.assertFalse(result.get('failed'), result)
            self.assertEqual(result['changed'], name == EDITED, result)
            sent = self.sites[name].requests()[seen[name]:]
            self.assertTrue(sent, 'the comparison read nothing from ' + name)
            self.assertFalse([r for r in sent if r.startswith(b'C1')], 'write requests in check mode: %s' % sent)
        diff = results[EDITED]['diff']
        self.assertEqual([(d['before_header'], d['after']) for d in diff], [('[QVR3] EDV1', '42\n')])
        self.assertNotEqual(diff[0]['before'], '42\n')

    def test_3_real_run_changes_the_edited_site_then_nothing(self):
        before = os.path.join(self.folder, 'before')
        os.mkdir(before)
        results = self.play('config.yml', self.reference, '-e', 'backups=' + before)
        for name in SITES:
            self.assertFalse(results[name].get('failed'), results[name])
            self.assertEqual(results[name]['changed'], name == EDITED, results[name])
            self.assertEqual(any(r.startswith(b'C1') for r in self.sites[name].requests()), name == EDITED)
        # The gateway's state before the write, kept for the site written only.
        self.assertEqual(os.listdir(before), [EDITED + '-before.ini'])
        with open(os.path.join(before, EDITED + '-before.ini'), 'rb') as kept, \
                open(os.path.join(self.backups, EDITED + '.ini'), 'rb') as read:
            self.assertEqual(section_values(kept.read(), 'QVR3'), section_values(read.read(), 'QVR3'))
        results = self.play('config.yml', self.reference)
        for name in SITES:
            self.assertFalse(results[name].get('failed'), results[name])
            self.assertFalse(results[name]['changed'], results[name])

    def test_3b_read_replaces_the_written_sites_file_only(self):
        # velmora-cli named by cli_path, not on PATH.
        results = self.play('read.yml', self.backups, '-e', 'keep=true', '-e', 'cli=' + os.environ['VELMORA_CLI'],
                            cli_on_path=False)
        for name in SITES:
            self.assertFalse(results[name].get('failed'), results[name])
            self.assertEqual(results[name]['changed'], name == EDITED, results[name])
        self.assertEqual([(c['section'], c['key'], c['gateway']) for c in results[EDITED]['changes']],
                         [('QVR3', 'EDV1', '42')])
        kept = results[EDITED]['backup_file']
        self.assertTrue(os.path.dirname(kept) == self.backups and os.path.exists(kept), kept)
        self.assertEqual(sorted(f for f in os.listdir(self.backups) if f != os.path.basename(kept)),
                         sorted(name + '.ini' for name in SITES))

    def test_4_site_without_server_fails_alone(self):
        self.sites['site3'].stop_server()
        results = self.play('config.yml', self.reference, '--check')
        self.assertFailedWith(results['site3'], 'tcp://127.0.0.1:%d' % self.sites['site3'].port)
        for name in ('site1', 'site2'):
            self.assertFalse(results[name].get('failed'), results[name])

    def test_5_refused_file_fails_with_the_tools_words(self):
        refused = os.path.join(self.reference, 'site1.ini')
        replace_value(refused, 'QVR2', 'EDV3', '123')
        words = subprocess.run([os.environ['VELMORA_CLI'], 'check', refused], stdin=subprocess.DEVNULL,
                               stdout=subprocess.PIPE, check=False).stdout.decode().strip()
        self.assertIn('EDV3', words)
        seen = len(self.sites['site1'].requests())
        results = self.play('config.yml', self.reference, '--limit', 'site1')
        self.assertFailedWith(results['site1'], words)
        self.assertEqual(self.sites['site1'].requests()[seen:], [], 'a refused file opened the port')


if __name__ == '__main__':
    unittest.main(verbosity=2)
