#!/usr/bin/env bash
# Benchmark (not part of the tests): the conversion of a freedoom IWAD
# against two plain copies of the same file, and a large synthetic level
# with and without teleport destinations.
#
# usage: bench/run.sh [IWAD] [RUNS]
# Needs cmake, g++, python3, bc and /usr/bin/time (GNU time, for the peak
# memory); counts system calls with strace when present.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
iwad="${1:-/usr/share/games/doom/freedoom2.wad}"
runs="${2:-11}"
[ -f "$iwad" ] || { echo "no IWAD at $iwad (apt-get install freedoom, or name one)" >&2; exit 1; }

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLMAP_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target quillmap >/dev/null
quillmap="$build/quillmap"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ -f "$root/scripts/hexen/DOOM.CS" ]; then
    cp "$root/scripts/hexen/DOOM.CS" "$root/scripts/hexen/HERETIC.CS" .
    scripts="scripts/hexen"
else
    printf '[TEXTURES]\r\n-=-\r\n[FLATS]\r\n[THINGS]\r\n14=14\r\n' >DOOM.CS
    cp DOOM.CS HERETIC.CS
    scripts="identity scripts"
fi
cp "$iwad" SRC.WAD
python3 "$root/bench/make_big_level.py" BIG.WAD 175 1000 >/dev/null
python3 "$root/bench/make_big_level.py" BIG0.WAD 175 1000 --no-destinations >/dev/null

convert() { "$quillmap" DOOM "$1" OUT OUT.TXT </dev/null >/dev/null; rm -f OUT.WAD OUT.TXT; }
copy_twice() { cp SRC.WAD A.WAD; cp SRC.WAD B.WAD; rm -f A.WAD B.WAD; }

# One run of a shell function: "wall cpu" in milliseconds, cpu being the
# user and system time of the processes it ran (bash's time keyword). The
# file removals are part of both sides.
TIMEFORMAT='%3R %3U %3S'
run_ms() {
    local t
    t="$( { time "$@" >/dev/null 2>&1; } 2>&1 )"
    echo "$t" | awk '{printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000}'
}
median() { sort -g | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}'; }

# Peak resident memory in KiB of one conversion.
peak_kib() {
    /usr/bin/time -f %M -o peak.txt "$quillmap" DOOM "$1" OUT OUT.TXT </dev/null >/dev/null
    rm -f OUT.WAD OUT.TXT
    cat peak.txt
}

echo "QuillMap benchmark: $(basename "$iwad") ($(stat -c %s "$iwad") bytes), $scripts, report file, $runs runs, medians"
convert SRC.WAD
copy_twice
# Interleaved, so that a busy machine weighs on both sides alike.
: >conv.txt
: >copy.txt
for ((r = 0; r < runs; r++)); do
    run_ms convert SRC.WAD >>conv.txt
    run_ms copy_twice >>copy.txt
done
conv_wall="$(cut -d' ' -f1 conv.txt | median)"
conv_cpu="$(cut -d' ' -f2 conv.txt | median)"
copy_wall="$(cut -d' ' -f1 copy.txt | median)"
copy_cpu="$(cut -d' ' -f2 copy.txt | median)"
printf '                        %10s %10s\n' wall cpu
printf '  conversion            %7.1f ms %7.1f ms\n' "$conv_wall" "$conv_cpu"
printf '  two copies (cp)       %7.1f ms %7.1f ms\n' "$copy_wall" "$copy_cpu"
printf '  ratio                 %10.2f %10.2f   (aim: at most 1.5)\n' \
    "$(echo "$conv_wall / $copy_wall" | bc -l)" "$(echo "$conv_cpu / $copy_cpu" | bc -l)"
printf '  peak memory           %7d KiB (cp: %d KiB)\n' "$(peak_kib SRC.WAD)" \
    "$(/usr/bin/time -f %M cp SRC.WAD A.WAD 2>&1 >/dev/null; rm -f A.WAD)"

echo "Large level: 60,900 linedefs, 30,276 sectors, 1,000 things"
: >big.txt
: >big0.txt
for ((r = 0; r < runs; r++)); do
    run_ms convert BIG.WAD >>big.txt
    run_ms convert BIG0.WAD >>big0.txt
done
big="$(cut -d' ' -f2 big.txt | median)"
big0="$(cut -d' ' -f2 big0.txt | median)"
printf '  1,000 teleport destinations %7.1f ms cpu, peak %d KiB\n' "$big" "$(peak_kib BIG.WAD)"
printf '  no teleport destinations    %7.1f ms cpu, peak %d KiB\n' "$big0" "$(peak_kib BIG0.WAD)"
printf '  difference: the 1,000 sector searches, %.1f ms\n' "$(echo "$big - $big0" | bc -l)"
if command -v strace >/dev/null; then
    # The searches read nothing: both runs make the same system calls.
    calls() {
        strace -f -c -o calls.txt "$quillmap" DOOM "$1" OUT OUT.TXT </dev/null >/dev/null
        rm -f OUT.WAD OUT.TXT
        awk '/total/ {print $4}' calls.txt
    }
    printf '  system calls: %s with the destinations, %s without\n' "$(calls BIG.WAD)" "$(calls BIG0.WAD)"
fi
