#!/usr/bin/env bash
# Retakes the README's interface screenshots (docs/screenshots/popup-*.png, panel-*.png, ...): the
# window test that taps through every popup and panel photographs each as it stands open. Needs
# the build in build/ and a display (it starts Xvfb when there is none).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
tests=$root/build/tests/game_tests
out=$root/docs/screenshots
mkdir -p "$out"
run=("$tests" --gtest_filter='InterfaceTour*:RewardsTour*')
export MENAGERIE_SCREENSHOT_DIR=$out SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1280x720x24" "${run[@]}"
else
    "${run[@]}"
fi
