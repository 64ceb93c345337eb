#!/usr/bin/env bash
# Benchmark (not part of the tests): the conversion of a freedoom IWAD
# against two plain copies of the same file, and a large synthetic level
# with and without teleport destinations.
#
# usage: bench/run.sh [IWAD] [RUNS]
# Needs cmake, g++, python3 and /usr/bin/time; uses hyperfine when present.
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

# Median wall time in milliseconds of `runs` runs of a shell function. The
# file removals are part of both sides.
median_ms() {
    local times=() k s e
    for ((k = 0; k < runs; k++)); do
        s=$EPOCHREALTIME
        "$@"
        e=$EPOCHREALTIME
        times+=("$(echo "($e - $s) * 1000" | bc)")
    done
    printf '%s\n' "${times[@]}" | sort -g | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}'
}

# Peak resident memory in KiB of one conversion.
peak_kib() {
    /usr/bin/time -f %M -o peak.txt "$quillmap" DOOM "$1" OUT OUT.TXT </dev/null >/dev/null
    rm -f OUT.WAD OUT.TXT
    cat peak.txt
}

echo "QuillMap benchmark: $(basename "$iwad") ($(stat -c %s "$iwad") bytes), $scripts, $runs runs, medians"
convert SRC.WAD
copy_twice
if command -v hyperfine >/dev/null; then
    hyperfine -N --warmup 2 --runs "$runs" --export-json hf.json \
        "bash -c 'cd $work && $quillmap DOOM SRC.WAD OUT OUT.TXT </dev/null >/dev/null'" \
        "bash -c 'cd $work && cp SRC.WAD A.WAD && cp SRC.WAD B.WAD'" >/dev/null
    read -r conv copies < <(python3 -c "import json; r=json.load(open('hf.json'))['results']; print(*(x['median']*1000 for x in r))")
    rm -f OUT.WAD OUT.TXT A.WAD B.WAD
else
    # Interleaved, so that a busy machine weighs on both sides alike.
    conv_all=() copy_all=()
    for ((r = 0; r < runs; r++)); do
        conv_all+=("$(runs=1 median_ms convert SRC.WAD)")
        copy_all+=("$(runs=1 median_ms copy_twice)")
    done
    med() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}'; }
    conv="$(med "${conv_all[@]}")"
    copies="$(med "${copy_all[@]}")"
fi
printf '  conversion            %8.1f ms\n' "$conv"
printf '  two copies (cp)       %8.1f ms\n' "$copies"
printf '  ratio                 %8.2f (aim: at most 1.5)\n' "$(echo "$conv / $copies" | bc -l)"
printf '  peak memory           %8d KiB (cp: %d KiB)\n' "$(peak_kib SRC.WAD)" \
    "$(/usr/bin/time -f %M cp SRC.WAD A.WAD 2>&1 >/dev/null; rm -f A.WAD)"

echo "Large level: 60,900 linedefs, 30,276 sectors, 1,000 things"
big="$(median_ms convert BIG.WAD)"
big0="$(median_ms convert BIG0.WAD)"
printf '  1,000 teleport destinations %8.1f ms, peak %d KiB\n' "$big" "$(peak_kib BIG.WAD)"
printf '  no teleport destinations    %8.1f ms, peak %d KiB\n' "$big0" "$(peak_kib BIG0.WAD)"
printf '  sector searches             %8.1f ms for 1,000 searches over 60,900 lines\n' \
    "$(echo "$big - $big0" | bc -l)"
