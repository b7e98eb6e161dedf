#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
# --sanitize: the same suite built with AddressSanitizer and UBSan into build-asan/ instead.
[[ "${1:-}" == "--sanitize" ]] && { shift; exec "$root/scripts/sanitizers/test.sh" "$@"; }
"$root/scripts/build.sh" -DMENAGERIE_WERROR=ON
# A few seconds of every fuzz target; MENAGERIE_FUZZ_SECONDS=0 leaves them out.
[[ ${MENAGERIE_FUZZ_SECONDS:-5} == 0 ]] || "$root/scripts/fuzz.sh" "${MENAGERIE_FUZZ_SECONDS:-5}"
# Window tests need a display; they get a virtual one. Sound always uses SDL's dummy driver.
export SDL_AUDIODRIVER=dummy
cd "$root/build"
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$(nproc)" "$@"
fi
exec ctest --output-on-failure -j "$(nproc)" "$@"
