#!/usr/bin/env bash
# store_check, on which the crash test rests, passes a store a short run left and fails one with
# a damaged field, an unreadable document or a damaged file.
# Usage: store_check_faults.sh MENAGERIE STORE_CHECK OUTPUT_DIR
set -u
menagerie=$1 check=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
"$menagerie" --headless --autoplay --seconds 60 --data-dir "$out/good" 2>/dev/null ||
    { echo "the game run failed"; exit 1; }
expect() {  # status, pattern, folder, what
    local json status
    json=$("$check" "$3")
    status=$?
    if [[ $status != "$1" || ! $json =~ $2 ]]; then
        echo "$4: status $status, expected $1; output: $json"
        exit 1
    fi
}
expect 0 '"gameplay":\{"checksum":"[0-9a-f]{8}","money":[0-9]+,"progress":[1-9]' "$out/good" "a sound store"
expect 0 '"store":"missing"' "$out/none" "a folder without a store"

cp -r "$out/good" "$out/field"
sqlite3 "$out/field/store.sqlite" \
    "update kv set value = replace(value, '\"Money\":', '\"Money\":\"x\",\"Was\":') where key = 'GameplayData'"
expect 1 '"issues":\["GameplayData: Money: ' "$out/field" "a field that cannot be read"

cp -r "$out/good" "$out/unreadable"
sqlite3 "$out/unreadable/store.sqlite" "update kv set value = '{\"User\":' where key = 'GameData'"
expect 1 'GameData\\" is unreadable' "$out/unreadable" "a user document that is no document"

cp -r "$out/good" "$out/damaged"
head -c 4096 "$out/good/store.sqlite" >"$out/damaged/store.sqlite"
expect 1 '"store":"cannot open save store' "$out/damaged" "a cut-off store file"
exit 0
