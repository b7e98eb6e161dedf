#!/usr/bin/env bash
# Retakes the README's zone screenshots (docs/screenshots/zone-*.png, carnivore-enclosures.png): each zone from a save in
# which every site of the zone is bought, after a few seconds of play. Needs a display (or run it
# under xvfb-run) and the build in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
game=$root/build/menagerie
out=$root/docs/screenshots
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
names=(carnivore herbivore marine)
for zone in 0 1 2; do
    data=$work/$zone
    # A first run writes the zone's records; then every site in them is marked bought.
    "$game" --headless --seconds 1 --zone "$zone" --data-dir "$data" >/dev/null 2>&1
    doc=$(sqlite3 "$data/store.sqlite" "select value from kv where key='GameplayData'")
    doc=$(printf '%s' "$doc" | python3 -c '
import json, sys
d = json.load(sys.stdin)
d["UnlockProgressLevel"] = 30
d["Money"] = 2500
for key, records in d.items():
    if key.endswith("SiteDataLookup") and isinstance(records, dict):
        for record in records.values():
            record["SiteUnlockState"] = {"Unlocked": True, "UnlockPrice": 0}
            if "SlotCount" in record:
                record["SlotCount"] = 4
            if "AnimalCount" in record:
                record["AnimalCount"] = 2
                record["FoodContainerSlotCount"] = 3
print(json.dumps(d))')
    sqlite3 "$data/store.sqlite" "update kv set value='$doc' where key='GameplayData'"
    SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" --seconds 12 --zone "$zone" --data-dir "$data" \
        --screenshot "$out/zone-${names[$zone]}.png" >/dev/null
    if [ "$zone" = 0 ]; then
        # A few seconds in, the keeper walks over to the lions as the first visitors arrive.
        printf '0 0 0\n8 0.99 0.14\n9.4 0 0\n' >"$work/walk.txt"
        SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} "$game" --seconds 14 --zone 0 --data-dir "$data" \
            --input-script "$work/walk.txt" --screenshot "$out/carnivore-enclosures.png" >/dev/null
    fi
done
echo "written: $out/zone-{carnivore,herbivore,marine}.png and $out/carnivore-enclosures.png"
