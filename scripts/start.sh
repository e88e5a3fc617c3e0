#!/usr/bin/env bash
# start.sh -- installs what the build needs, builds Morvantix and starts it.
# Arguments are passed to the program (an optional data file path).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMVTX_TESTS=OFF -DMVTX_BENCH=OFF >/dev/null
cmake --build "$root/build" --parallel
if [ ! -x "$root/build/morvntx" ]; then
  echo "Morvantix cannot start yet: the program itself is not built so far." >&2
  echo "Only its foundations exist; run scripts/test.sh to build and test them." >&2
  exit 1
fi
exec "$root/build/morvntx" "$@"
