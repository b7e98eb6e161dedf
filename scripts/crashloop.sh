#!/usr/bin/env bash
# Kills autoplay runs with SIGKILL, N rounds on one data folder (so the zoo grows from round to
# round), aimed at start-up, at saves, at quit and at plain play. After each kill the store is
# read by the game's own readers (store_check) and must be whole, and what it holds must be the
# last save the run reported as done, or the one it had begun after that: anything else is older,
# so lost. Prints a summary; exits 1 when a store was torn, a save lost or a run failed.
#
# Usage: scripts/crashloop.sh N [DIR]
#   DIR holds the data folder and the logs of failed rounds (default: a new folder in /tmp).
#   MENAGERIE_BIN, STORE_CHECK_BIN name the executables (default: those in build/);
#   CRASHLOOP_SEED repeats an earlier loop's choice of kills; CRASHLOOP_KEEP_LOGS=1 keeps every
#   run's output in DIR.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:?usage: crashloop.sh N [DIR]}
dir=${2:-$(mktemp -d /tmp/crashloop.XXXXXX)}
menagerie=${MENAGERIE_BIN:-$root/build/menagerie}
check=${STORE_CHECK_BIN:-$root/build/tests/store_check}
for tool in "$menagerie" "$check"; do
    [[ -x $tool ]] || { echo "crashloop: $tool is not built" >&2; exit 2; }
done
seed=${CRASHLOOP_SEED:-$(( $(date +%s) % 32768 ))}
RANDOM=$seed

data=$dir/data
rm -rf "$data" "$dir/failures" "$dir"/run*.log "$dir/rounds.txt" "$dir/out.fifo" "$dir/never.fifo"
mkdir -p "$data" "$dir/failures"
mkfifo "$dir/out.fifo" "$dir/never.fifo"
# Read with a timeout, this is a sleep that needs no process of its own.
exec {never}<>"$dir/never.fifo"

# No command substitutions in the loop that watches a run: each would fork, and a few forks take
# longer than a save, so a kill aimed into one would land after it.
# now_us: microseconds since the epoch into $now. as_seconds US: "S.UUUUUU" into $secs.
# pause_us US: sleeps with no process of its own. between LOW HIGH: [LOW, HIGH) into $pick.
now_us() { now=${EPOCHREALTIME/./} now=$((10#$now)); }
as_seconds() { printf -v secs '%d.%06d' $(($1 / 1000000)) $(($1 % 1000000)); }
pause_us() { (($1 > 0)) && as_seconds "$1" && read -r -t "$secs" -u "$never" _; }
between() { pick=$(($1 + (RANDOM * 32768 + RANDOM) % ($2 - $1))); }

saved_re='^Database: saved #[0-9]+.* \(gameplay ([0-9a-f]{8}|none), user ([0-9a-f]{8}|none)\)$'
saving_re='^Database: saving #[0-9]+ \(gameplay ([0-9a-f]{8}|none), user ([0-9a-f]{8}|none)\)$'
loaded_re='^Database: loaded the zoo \(gameplay ([0-9a-f]{8}|none), user ([0-9a-f]{8}|none)\)$'
field() { [[ $1 =~ \"$2\":\"?([^\",}]*) ]] && echo "${BASH_REMATCH[1]}"; }

# What the store held after the previous round, as store_check read it.
state_gameplay=none state_user=none state_progress=0 state_unlocks=0 state_json=''
declare -A kills=([startup]=0 [play]=0 [quit]=0) inside=([startup]=0 [play]=0 [quit]=0)
finished=0 torn=0 lost=0 failed=0
now_us
started=$now

fail() {  # round, kind, why
    echo "crashloop: round $1: $2: $3" >&2
    mkdir -p "$dir/failures/round-$1"
    cp "$dir/run.log" "$dir/failures/round-$1/run.log"
    cp -r "$data" "$dir/failures/round-$1/data"
    echo "before: $state_json" >"$dir/failures/round-$1/state.txt"
}

for ((round = 1; round <= rounds; round++)); do
    aim_roll=$((RANDOM % 100))
    seconds=100000
    if ((aim_roll < 25)); then
        between 0 60000
        aim=start-up deadline=$pick
    elif ((aim_roll < 60)); then
        # Any save with something to write: those of start-up, of play (while the zone still
        # has things to buy) and of quit; past a few, so that they all get their share.
        aim=save deadline=5000000 seconds=$((20 + RANDOM % 400)) skip_saves=$((RANDOM % 3))
    elif ((aim_roll < 85)); then
        # Quitting takes some 30 ms, its first save within the first ten.
        aim=quit deadline=5000000 seconds=$((20 + RANDOM % 180))
        between 0 $((RANDOM % 2 ? 10000 : 40000))
        quit_pause=$pick
    else
        between 100000 1500000
        aim=play deadline=$pick
    fi

    : >"$dir/run.log"
    now_us
    t0=$now
    MENAGERIE_SAVE_TRACE=1 "$menagerie" --headless --autoplay --seconds "$seconds" --seed "$RANDOM" \
        --data-dir "$data" >"$dir/out.fifo" 2>&1 &
    pid=$!
    exec {out}<"$dir/out.fifo"
    last_saved_g=$state_gameplay last_saved_u=$state_user partial=''
    while :; do
        now_us
        left=$((t0 + deadline - now))
        if ((left <= 0)); then kill -KILL "$pid" 2>/dev/null; break; fi
        as_seconds "$left"
        if read -r -t "$secs" -u "$out" line; then
            line=$partial$line partial=''
            printf '%s\n' "$line" >>"$dir/run.log"
            if [[ $aim == save && $line =~ $saving_re ]] &&
                [[ ${BASH_REMATCH[1]} != "$last_saved_g" || ${BASH_REMATCH[2]} != "$last_saved_u" ]] &&
                ((skip_saves-- == 0)); then
                # A save with something to write takes one to ten milliseconds (the sync).
                between 0 3000
                pause_us "$pick"
                kill -KILL "$pid" 2>/dev/null
                break
            fi
            if [[ $line =~ $saved_re ]]; then last_saved_g=${BASH_REMATCH[1]} last_saved_u=${BASH_REMATCH[2]}; fi
            if [[ $aim == quit && $line == "menagerie: quitting" ]]; then
                pause_us "$quit_pause"
                kill -KILL "$pid" 2>/dev/null
                break
            fi
        elif (($? > 128)); then
            partial+=$line  # timed out part way through a line
        else
            break  # the run ended by itself
        fi
    done
    while IFS= read -r line || [[ -n $line ]]; do printf '%s\n' "$partial$line" >>"$dir/run.log"; partial=''; done <&"$out"
    { wait "$pid"; } 2>/dev/null  # no "Killed" line for every round
    status=$?
    exec {out}<&-
    # A run that had already ended when the signal came was not killed.
    killed=$((status == 137))

    # Where the kill landed, from what the run said before it.
    phase=play in_save=0 loaded=0 quitting=0 expect_g=$state_gameplay expect_u=$state_user pending_g='' pending_u=''
    misread=''
    while IFS= read -r line; do
        if [[ $line =~ $saving_re ]]; then
            pending_g=${BASH_REMATCH[1]} pending_u=${BASH_REMATCH[2]} in_save=1
        elif [[ $line =~ $saved_re ]]; then
            expect_g=${BASH_REMATCH[1]} expect_u=${BASH_REMATCH[2]} pending_g='' pending_u='' in_save=0
        elif [[ $line =~ $loaded_re ]]; then
            loaded=1
            if [[ ${BASH_REMATCH[1]} != "$expect_g" || ${BASH_REMATCH[2]} != "$expect_u" ]]; then
                misread="the game loaded gameplay ${BASH_REMATCH[1]}, user ${BASH_REMATCH[2]}; the store held $expect_g, $expect_u"
            fi
        elif [[ $line == "menagerie: quitting" ]]; then
            quitting=1
        fi
    done <"$dir/run.log"
    if ((!killed)); then
        ((finished++))
        if ((status != 0)); then
            ((failed++))
            fail "$round" failed "the run exited with status $status before its kill"
        fi
    else
        if ((!loaded)); then phase=startup; elif ((quitting)); then phase=quit; fi
        ((kills[$phase]++))
        ((inside[$phase] += in_save))
    fi

    json=$(env -u MENAGERIE_SAVE_TRACE "$check" "$data")
    check_status=$?
    got_g=none got_u=none got_progress=0 got_unlocks=0
    gameplay_part=${json#*\"gameplay\":}
    user_part=${json#*\"user\":}
    if [[ $gameplay_part != null* ]]; then
        got_g=$(field "$gameplay_part" checksum)
        got_progress=$(field "$gameplay_part" progress)
        got_unlocks=$(field "$gameplay_part" unlocks)
    fi
    if [[ $user_part != null* ]]; then got_u=$(field "$user_part" checksum); fi

    if ((check_status != 0)) || [[ -n $misread ]]; then
        ((torn++))
        fail "$round" torn "${misread:-$json}"
    elif [[ $got_g == "$expect_g" && $got_u == "$expect_u" ]]; then
        :  # the last save the run reported
    elif [[ -n $pending_g && $got_g == "$pending_g" && $got_u == "$pending_u" ]]; then
        :  # the save it had begun reached disk before the kill
    else
        ((lost++))
        fail "$round" lost "the store holds gameplay $got_g, user $got_u; the last save done left $expect_g, $expect_u"
    fi
    # Checked apart from the checksums: a save the game made of a zoo it failed to read is
    # reported like any other, yet it is progress lost all the same.
    # A thief that runs off with an animal takes one unlock with it, and the enclosure saves that
    # at once: each animal taken in this round may be missing.
    taken=0
    while IFS= read -r line; do
        [[ $line == "AnimalThiefController: "*" takes an animal from "* ]] && ((taken++))
    done <"$dir/run.log"
    if ((check_status == 0 && (got_progress < state_progress || got_unlocks + taken < state_unlocks))); then
        ((lost++))
        fail "$round" lost "progress $got_progress and $got_unlocks unlocks, down from $state_progress and $state_unlocks"
    fi
    if [[ -n ${CRASHLOOP_KEEP_LOGS:-} ]]; then cp "$dir/run.log" "$dir/run-$round.log"; fi
    printf 'round %d: aimed at %s, %s after %d ms, store %s %s\n' "$round" "$aim" \
        "$( ((killed)) && echo "killed in $phase$( ((in_save)) && echo ", inside a save")" || echo "ended with status $status")" \
        $((${EPOCHREALTIME/./} / 1000 - t0 / 1000)) "$got_g" "$got_u" >>"$dir/rounds.txt"
    state_gameplay=$got_g state_user=$got_u state_progress=$got_progress state_unlocks=$got_unlocks state_json=$json
done

now_us
wall=$((now - started))
as_seconds "$wall"
total=$((kills[startup] + kills[play] + kills[quit]))
saves=$((inside[startup] + inside[play] + inside[quit]))
echo "crashloop: $rounds rounds in $secs s (seed $seed, folder $dir)"
echo "kills: $total, $saves of them inside a save: start-up ${kills[startup]} (${inside[startup]} in a save)," \
    "play ${kills[play]} (${inside[play]}), quit ${kills[quit]} (${inside[quit]});" \
    "$finished runs ended before their kill"
echo "zoo at the end: $state_json"
echo "torn: $torn, lost: $lost, failed runs: $failed"
rm -f "$dir/out.fifo" "$dir/never.fifo"
((torn == 0 && lost == 0 && failed == 0))
