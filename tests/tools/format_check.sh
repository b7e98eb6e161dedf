#!/usr/bin/env bash
# Every C++ file of the project is laid out as the repository's .clang-format says. Exits 3
# (skipped) where clang-format is not installed.
# Usage: format_check.sh SOURCE_DIR
set -u
root=$1
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 3; }
cd "$root" || exit 1
mapfile -t files < <(find app src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
if ! clang-format --dry-run --Werror "${files[@]}" 2>"${TMPDIR:-/tmp}/format-check.$$"; then
    grep -E '^[^ ].*: (warning|error):' "${TMPDIR:-/tmp}/format-check.$$" | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /'
    echo "run: clang-format -i \$(find app src tests bench fuzz -name '*.cpp' -o -name '*.h')"
    rm -f "${TMPDIR:-/tmp}/format-check.$$"
    exit 1
fi
rm -f "${TMPDIR:-/tmp}/format-check.$$"
exit 0
