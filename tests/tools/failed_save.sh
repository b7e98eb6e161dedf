#!/usr/bin/env bash
# A store that refuses every write: the run says so once, in plain words, keeps playing, and its
# quit exits 1 saying the session's progress is lost. The store keeps the last good save.
# Usage: failed_save.sh GAME WORK_DIR
set -euo pipefail
game=$1 dir=$2
rm -rf "$dir"
mkdir -p "$dir"
"$game" --headless --seconds 2 --data-dir "$dir" >/dev/null 2>&1
before=$(sqlite3 "$dir/store.sqlite" "SELECT value FROM kv WHERE key = 'GameplayData'")
sqlite3 "$dir/store.sqlite" "
  CREATE TRIGGER refuse_insert BEFORE INSERT ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;
  CREATE TRIGGER refuse_update BEFORE UPDATE ON kv BEGIN SELECT RAISE(ABORT, 'writes refused'); END;"

set +e
"$game" --headless --seconds 120 --data-dir "$dir" >"$dir/out.txt" 2>&1
status=$?
set -e
fail() { printf '%s; output:\n' "$1"; cat "$dir/out.txt"; exit 1; }
[[ $status -eq 1 ]] || fail "exit status $status, expected 1"
said=$(grep -c "could not save the game to" "$dir/out.txt" || true)
[[ $said -eq 1 ]] || fail "the failure was said $said times, expected once"
grep -q "writes refused" "$dir/out.txt" || fail "the reason is not given"
grep -q "could not be saved to '$dir'" "$dir/out.txt" || fail "the quit does not say the session is lost"
after=$(sqlite3 "$dir/store.sqlite" "SELECT value FROM kv WHERE key = 'GameplayData'")
[[ "$before" == "$after" ]] || fail "the last good save changed"
exit 0
