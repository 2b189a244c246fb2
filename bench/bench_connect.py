#!/usr/bin/env python3
"""velmora-cli ended by a signal while it reaches a server that does not
answer, on the loopback address: the time from the signal to the end of the
process in each phase of the connect (target: 500 ms), and whether the
working copy beside FILE is gone. Usage: bench/bench_connect.py [build folder]
(default build-bench); RUNS (default 5) signals a phase."""

import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

TARGET_MS = 500
IAC, WILL, DO, SB = 255, 251, 253, 250
GREETING = bytes([IAC, WILL, 3, IAC, DO, 0, IAC, WILL, 0, IAC, DO, 44])


def full_listener():
    """A listener whose queue is full: a connect to it waits, unanswered."""
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(0)
    fillers = []
    for _ in range(4):
        s = socket.socket()
        s.setblocking(False)
        try:
            s.connect(listener.getsockname())
        except BlockingIOError:
            pass
        fillers.append(s)
    time.sleep(0.05)
    return listener, fillers


class Server(threading.Thread):
    """Accepts, sends `greeting` (nothing: silent) and keeps what comes."""

    def __init__(self, greeting=b""):
        super().__init__(daemon=True)
        self.greeting = greeting
        self.sock = socket.socket()
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(8)
        self.received = bytearray()
        self.accepted = threading.Event()
        self.start()

    def run(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            conn.sendall(self.greeting)
            self.accepted.set()
            threading.Thread(target=self.take, args=(conn,), daemon=True).start()

    def take(self, conn):
        while True:
            try:
                data = conn.recv(4096)
            except OSError:
                return
            if not data:
                return
            self.received += data


def pending_connects(port):
    """Connections to the loopback `port` in state SYN_SENT."""
    wanted = ":%04X" % port
    with open("/proc/net/tcp") as table:
        return sum(1 for line in table.readlines()[1:]
                   if line.split()[2].endswith(wanted) and line.split()[3] == "02")


def wait_for(condition, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.005)
    return False


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
    runs = int(os.environ.get("RUNS", "5"))
    work = tempfile.mkdtemp(prefix="bench-connect-")
    try:
        cli = os.path.join(work, "velmora-cli")
        shutil.copy(os.path.join(build, "velmora-cli"), cli)
        target = os.path.join(work, "site.ini")
        phases = ["connecting", "awaiting telnet", "line settings", "polling"]
        print(f"velmora-cli, a signal while it connects: time to its end ({runs} runs a phase, target {TARGET_MS} ms)")
        missed = False
        for phase in phases:
            times, left = [], 0
            for run in range(runs):
                sig = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)[run % 3]
                listener = server = None
                if phase == "connecting":
                    listener, fillers = full_listener()
                    port = listener.getsockname()[1]
                    address = f"rfc2217://127.0.0.1:{port}"
                    before = pending_connects(port)
                    reached = lambda: pending_connects(port) > before
                else:
                    server = Server(GREETING if phase == "line settings" else b"")
                    port = server.sock.getsockname()[1]
                    scheme = "tcp" if phase == "polling" else "rfc2217"
                    address = f"{scheme}://127.0.0.1:{port}"
                    if phase == "awaiting telnet":
                        reached = server.accepted.is_set
                    elif phase == "line settings":
                        reached = lambda: bytes([IAC, SB, 44, 1]) in server.received
                    else:
                        reached = lambda: b">C0P01" in server.received
                with open(target, "wb") as f:
                    f.write(b"[PRINTER]\r\nHead=vorher\r\n")
                p = subprocess.Popen([cli, "read", address, target, "-q", "--connect-timeout", "60", "--timeout", "60"],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if not wait_for(reached):
                    print(f"  {phase}: the phase was not reached")
                    p.kill()
                    p.wait()
                    missed = True
                    continue
                t0 = time.monotonic()
                p.send_signal(sig)
                status = p.wait()
                times.append((time.monotonic() - t0) * 1000)
                if status != 128 + sig:
                    print(f"  {phase}: status {status}, not {128 + sig}")
                    missed = True
                left += len([n for n in os.listdir(work) if n.startswith(".site.ini")])
                if listener:
                    listener.close()
                    for s in fillers:
                        s.close()
                if server:
                    server.sock.close()
            if not times:
                continue
            worst = max(times)
            verdict = "ok" if worst <= TARGET_MS and left == 0 else "MISSED"
            missed = missed or verdict != "ok"
            print(f"  {phase:16s} median {sorted(times)[len(times) // 2]:6.1f} ms, worst {worst:6.1f} ms, "
                  f"working copies left {left}: {verdict}")
        return 1 if missed else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
