#!/usr/bin/env bash
# A headless run ended by SIGNAL part way through quits the normal way: exit status 0, the report
# written, the zoo saved in the store.
# Usage: signal_save.sh MENAGERIE SIGNAL OUTPUT_DIR
set -u
menagerie=$1 signal=$2 out=$3
rm -rf "$out" && mkdir -p "$out"
"$menagerie" --headless --seconds 100000 --data-dir "$out/data" --report "$out/report.json" &
pid=$!
# Long enough for the zone to load; the run itself would take many minutes.
for _ in $(seq 1 100); do
    [ -f "$out/data/store.sqlite" ] && break
    sleep 0.05
done
sleep 0.5
kill -s "$signal" "$pid"
wait "$pid"
rc=$?
if [ "$rc" -ne 0 ]; then echo "exit status $rc after SIG$signal, expected 0"; exit 1; fi
if ! grep -q '"seconds"' "$out/report.json" 2>/dev/null; then echo "no report after SIG$signal"; exit 1; fi
if ! grep -q '"progressLevel"' "$out/report.json"; then echo "the report has no zoo after SIG$signal"; exit 1; fi
saved=$(sqlite3 "$out/data/store.sqlite" "select count(*) from kv where key in ('GameData','GameplayData')")
if [ "$saved" != "2" ]; then echo "the store holds $saved of the two documents after SIG$signal"; exit 1; fi
exit 0
