#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, address and undefined-behaviour sanitizers) into
# build-fuzz/ when needed and runs each of them for SECONDS, side by side. Fails when any target
# finds a crash, a sanitizer report, a timeout or runaway memory, naming the reproducer.
#
#   scripts/fuzz.sh SECONDS [TARGET...]      e.g. scripts/fuzz.sh 600 SceneFuzz
#   FUZZ_RUNS=10000000 scripts/fuzz.sh 0     a number of inputs per target instead of a time
#   FUZZ_JOBS=3                              processes per target (the inputs are shared out)
#
# The corpus each target grows is kept in build-fuzz/fuzz/corpus/<target>; the seeds are made
# afresh from data/ and the tests' fixtures on every run. Reproduce a finding with
#   build-fuzz/fuzz/<target> <reproducer>     (MENAGERIE_FUZZ_LOG=1 shows the game's log)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
all_targets=(UserDocumentFuzz GameplayDocumentFuzz ConfigFuzz SceneFuzz InputScriptFuzz)
if [[ $# -gt 0 ]]; then targets=("$@"); else targets=("${all_targets[@]}"); fi
runs=${FUZZ_RUNS:-}
jobs=${FUZZ_JOBS:-1}
build="$root/build-fuzz"
out="$build/fuzz"

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/setup.sh installs it)" >&2; exit 1; }
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DMENAGERIE_FUZZ=ON \
    -DMENAGERIE_TESTS=OFF -DMENAGERIE_BENCHMARKS=OFF >/dev/null
fi
mkdir -p "$out/findings" "$out/logs"
if ! cmake --build "$build" -j "${FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" > "$out/logs/build.log" 2>&1; then
  grep -E 'error|FAILED' "$out/logs/build.log" | head -n 20 >&2
  echo "fuzz: the build failed (log $out/logs/build.log)" >&2
  exit 1
fi

# Raw-string fixtures (R"(...)") of the given test files that look like JSON objects, one file each.
fixtures() {
  local dir=$1
  shift
  perl -0777 -e '
    my $dir = shift; my $n = 0;
    for my $file (@ARGV) {
      open(my $in, "<", $file) or next; local $/; my $text = <$in>;
      while ($text =~ /R"\((.*?)\)"/sg) {
        my $s = $1; next unless $s =~ /^\s*\{/;
        open(my $out, ">", sprintf("%s/fixture-%04d.json", $dir, $n++)) or die; print $out $s;
      }
    }' "$dir" "$@"
}

# JSON syntax and every key the seeds use, so mutations can put whole names in.
dictionary() {
  local seeds=$1 dict=$2
  printf '%s\n' '"{"' '"}"' '"["' '"]"' '":"' '","' '"\""' '"null"' '"true"' '"false"' '"-1"' \
    '"0"' '"1e309"' '"-2147483649"' '"2147483648"' '"0.5"' '"NaN"' '"//"' '"/*"' > "$dict"
  cat "$seeds"/* 2>/dev/null | grep -aoE '"[A-Za-z_][A-Za-z0-9_. -]{0,40}"' | sort -u |
    head -n 2000 | sed -e 's/\\/\\\\/g' -e 's/"/\\"/g' -e 's/^/"/' -e 's/$/"/' >> "$dict"
}

make_seeds() {
  local t=$1 seeds="$out/seeds/$1"
  rm -rf "$seeds"
  mkdir -p "$seeds"
  case $t in
    UserDocumentFuzz)
      cp "$root"/fuzz/seeds/user/* "$seeds"/
      fixtures "$seeds" "$root"/tests/game/persistence/GameDataTests.cpp ;;
    GameplayDocumentFuzz)
      cp "$root"/fuzz/seeds/gameplay/* "$seeds"/
      fixtures "$seeds" "$root"/tests/game/persistence/Gameplay{Data,Document}Tests.cpp \
        "$root"/tests/game/persistence/StateRecordJsonTests.cpp ;;
    ConfigFuzz)
      # The file's place in ConfigFuzz.cpp's list, then its text.
      local i=0
      for f in identifiers upgrades game sound gameplay buffs progress \
               zones/carnivore zones/herbivore zones/marine; do
        { printf "\\x$(printf %02x $i)"; cat "$root/data/config/$f.json"; } > "$seeds/$(basename "$f").seed"
        i=$((i + 1))
      done ;;
    SceneFuzz)
      cp "$root"/data/scenes/*.json "$seeds"/
      fixtures "$seeds" "$root"/tests/engine/assets/*.cpp "$root"/tests/game/flow/*.cpp ;;
    InputScriptFuzz)
      cp "$root"/fuzz/seeds/input-script/* "$seeds"/ ;;
  esac
  if [[ $t != InputScriptFuzz ]]; then dictionary "$seeds" "$out/seeds/$t.dict"; fi
}

pids=()
for t in "${targets[@]}"; do
  make_seeds "$t"
  mkdir -p "$out/corpus/$t"
  # A script's lines stop at 4096 characters, so two of them reach every check.
  max_len=65536
  [[ $t == InputScriptFuzz ]] && max_len=8192
  args=(-timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 "-max_len=$max_len" -print_final_stats=1
        "-artifact_prefix=$out/findings/$t-")
  [[ -f "$out/seeds/$t.dict" ]] && args+=("-dict=$out/seeds/$t.dict")
  # Nearly every scene grows some pool by one block, and libFuzzer answers each such input with a
  # full leak scan of a 500 MB heap (30 inputs a second instead of 900). Leaks are still looked
  # for, once, when the process ends.
  [[ $t == SceneFuzz ]] && args+=(-detect_leaks=0)
  if [[ -n "$runs" ]]; then args+=("-runs=$(( (runs + jobs - 1) / jobs ))"); else args+=("-max_total_time=$seconds"); fi
  rm -f "$out/logs/$t".*log
  for ((j = 0; j < jobs; j++)); do
    (cd "$out/logs" && exec "$out/$t" "${args[@]}" "$out/corpus/$t" "$out/seeds/$t" \
       > "$out/logs/$t.$j.log" 2>&1) &
    pids+=("$!:$t:$j")
  done
done

failed=0
for entry in "${pids[@]}"; do
  IFS=: read -r pid t j <<< "$entry"
  log="$out/logs/$t.$j.log"
  if wait "$pid"; then
    stats=$(grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" |
            sed 's/^stat:://' | tr -s ' \n' ' ')
    cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -n 1 || true)
    echo "fuzz: $t.$j clean: ${cov:-no coverage line} $stats"
  else
    failed=1
    echo "fuzz: $t.$j FAILED (log $log):" >&2
    grep -E 'ERROR: |SUMMARY: |runtime error|Test unit written to|==[0-9]+== ' "$log" | head -n 8 >&2 || true
    for r in $(grep -oE 'Test unit written to .*' "$log" | sed 's/Test unit written to //'); do
      echo "fuzz: reproducer: $r   (run: $out/$t $r)" >&2
    done
  fi
done
exit $failed
