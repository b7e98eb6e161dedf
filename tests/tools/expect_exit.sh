#!/usr/bin/env bash
# Runs a command and checks its exit status is exactly STATUS and its output (standard output and
# error together) holds PATTERN (an extended regular expression).
# Usage: expect_exit.sh STATUS PATTERN COMMAND [ARGS...]
set -u
status=$1 pattern=$2
shift 2
output=$("$@" 2>&1)
rc=$?
if [ "$rc" -ne "$status" ]; then
    printf 'exit status %s, expected %s; output:\n%s\n' "$rc" "$status" "$output"
    exit 1
fi
if ! printf '%s' "$output" | grep -Eq -- "$pattern"; then
    printf 'output does not match /%s/:\n%s\n' "$pattern" "$output"
    exit 1
fi
exit 0
