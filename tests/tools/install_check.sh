#!/usr/bin/env bash
# Installs the build into a fresh prefix and runs the installed game from another directory, with
# neither the source tree nor the build tree to lean on.
# Usage: install_check.sh BUILD_DIR OUTPUT_DIR
set -u
build=$1 out=$2
rm -rf "$out" && mkdir -p "$out/elsewhere"
cmake --install "$build" --prefix "$out/prefix" >/dev/null || { echo "cmake --install failed"; exit 1; }
for f in bin/menagerie share/menagerie/config share/menagerie/scenes share/menagerie/templates \
         share/applications/menagerie.desktop share/icons/hicolor/scalable/apps/menagerie.svg; do
    [ -e "$out/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd "$out/elsewhere" || exit 1
env -u MENAGERIE_CONTENT_DIR "$out/prefix/bin/menagerie" --headless --seconds 2 --data-dir "$out/data" \
    --report "$out/report.json" || { echo "the installed game did not run"; exit 1; }
grep -q '"progressLevel"' "$out/report.json" || { echo "the installed game loaded no zone"; exit 1; }
exit 0
