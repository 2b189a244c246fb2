#!/bin/sh
# Runs a test program as a desktop with a screen reader runs the window: the
# xcb platform on a virtual X server, a session bus and an accessibility bus
# of their own, Qt's bridge to that bus switched on.
# Exits with 77 (CTest: skipped) when the machine lacks one of them.
set -u
for tool in dbus-run-session xvfb-run xauth; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
[ -f /usr/share/dbus-1/services/org.a11y.Bus.service ] || { echo "skipped: at-spi2-core is not installed"; exit 77; }
# The accessibility bus puts its socket under the runtime folder: one of its
# own keeps tests running side by side apart.
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
dbus-run-session -- xvfb-run -a -s "-screen 0 1024x768x24" "$@"
