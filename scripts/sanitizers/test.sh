#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ and runs
# every test there, window tests under a virtual display as in the normal run. Any report (memory
# error, undefined behaviour, a leak outside the suppressed system libraries) fails its test.
# Extra arguments go to ctest. MENAGERIE_JOBS limits the parallel jobs (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${MENAGERIE_JOBS:-$(nproc)}
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMENAGERIE_WERROR=ON \
  -DMENAGERIE_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
source "$root/scripts/sanitizers/env.sh"
export SDL_AUDIODRIVER=dummy
cd "$root/build-asan"
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$jobs" "$@"
fi
exec ctest --output-on-failure -j "$jobs" "$@"
