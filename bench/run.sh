#!/usr/bin/env bash
# Builds the benchmarks (release build in build-bench/) and prints their figures.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh build-bench -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=ON
failed=()
for b in bench_ini bench_startup bench_pages bench_link bench_runs bench_flood; do
  echo "== $b"
  "build-bench/bench/$b" || failed+=("$b")
done
# velmora-cli against the simulator paced at 9600 baud, and its memory.
bench/bench_cli.sh build-bench
# The same read through a USB adapter's latency timer: 16 ms against 1 ms.
bench/bench_latency.sh build-bench
# A read-all through a network port: local, ser2net on loopback, and a
# loopback proxy adding 20 ms each way, each against its limit.
echo "== bench_network"
if command -v ser2net >/dev/null || [ -x /usr/sbin/ser2net ]; then
  build-bench/bench/bench_network 3 "$(pwd)/build-bench/tools/modem-lines-shim/libmodem_lines_shim.so" ||
    failed+=("bench_network")
else
  echo "skipped: ser2net is not installed"
fi
# velmora-cli ended by a signal in each phase of reaching a server that does
# not answer.
echo "== bench_connect"
bench/bench_connect.py build-bench || failed+=("bench_connect")
# A fleet of simulated gateways on loopback TCP, backed up and checked for
# drift with the Ansible collection and its forks.
echo "== bench_fleet"
bench/bench_fleet.py build-bench || failed+=("bench_fleet")
# The window's turnaround beside velmora-cli's: offscreen, then on a real X
# server (Xvfb) where painting costs what it costs on a desktop.
echo "== bench_turnaround (offscreen)"
build-bench/bench/bench_turnaround || failed+=("bench_turnaround")
if command -v xvfb-run >/dev/null; then
  echo "== bench_turnaround (Xvfb)"
  xvfb-run -a env QT_QPA_PLATFORM=xcb build-bench/bench/bench_turnaround || failed+=("bench_turnaround xcb")
else
  echo "== bench_turnaround (Xvfb): skipped, xvfb-run is not installed"
fi
if [ "${#failed[@]}" -gt 0 ]; then
  echo "failed: ${failed[*]}" >&2
  exit 1
fi
