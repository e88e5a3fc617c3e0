#!/usr/bin/env bash
# start.sh -- installs what the build needs, builds Morvantix and starts it.
# Arguments are passed to the program (an optional data file path).
#
# With a display (DISPLAY or WAYLAND_DISPLAY set) the program opens its SDL
# window. Without one, or with MORVNTX_SCREEN=headless, it runs on the
# in-memory headless screen, where nobody can see it and it waits, idle,
# for input that never comes: it is started as a check that it comes up,
# and stopped again (SIGTERM) after a few seconds
# (MORVNTX_HEADLESS_SECONDS, default 5).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMVTX_TESTS=OFF -DMVTX_BENCH=OFF >/dev/null
cmake --build "$root/build" --parallel --target morvntx
program="$root/build/morvntx"
if [ ! -x "$program" ]; then
  echo "start: the build made no program at $program" >&2
  exit 1
fi

headless=0
if [ "${MORVNTX_SCREEN:-}" = "headless" ]; then
  headless=1
elif [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
  echo "start: no display here (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
fi

if [ "$headless" -eq 0 ]; then
  exec "$program" "$@"
fi

seconds=${MORVNTX_HEADLESS_SECONDS:-5}
echo "start: running Morvantix on the headless screen for ${seconds} s; nothing is shown." >&2
set +e
MORVNTX_SCREEN=headless timeout "$seconds" "$program" "$@"
status=$?
set -e
if [ "$status" -eq 124 ]; then
  echo "start: Morvantix started and was still running when stopped." >&2
  exit 0
fi
echo "start: Morvantix ended with exit code $status." >&2
exit "$status"
