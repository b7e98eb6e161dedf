#!/usr/bin/env bash
# Takes a screenshot of the carnivore zone after a few seconds of play and checks it coarsely.
# Usage: zone_screenshot.sh MENAGERIE SCREENSHOT_CHECK OUTPUT_DIR. Exits 3 (skipped) when no
# window can be opened here.
set -uo pipefail
menagerie=$1 check=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$menagerie" --seconds 4 --seed 7 --data-dir "$out/data" \
    --screenshot "$out/carnivore.png" --report "$out/report.json"
rc=$?
if [ "$rc" -ne 0 ]; then exit "$rc"; fi
exec "$check" "$out/carnivore.png" "$out/report.json"
