#!/usr/bin/env bash
# Converts the reference set with two builds of QuillMap and compares every
# file they write, byte for byte: the PWADs, the reports and the map pages.
# A change that should leave the output alone (a refactoring, a speed-up)
# is checked with it against the build before the change.
#
# usage: bench/compare_outputs.sh BEFORE_BINARY AFTER_BINARY [SCRATCH_DIR]
#
# The runs: freedoom1 and freedoom2 (Debian's freedoom) with -ak,
# '-akm(d)1', -s, -akl, -akx, -aklxb and -akxbp (with the map page), the
# DOOM-in-Hexen set (-ak and -akb), HERETIC on the ExMy levels of freedoom1, and the
# sample PWAD of the build. Time is frozen with faketime (the weapon pieces
# of -m are placed at random from a seed taken from the clock), so both
# builds must be linked dynamically: the default build is a static Release,
# so configure the builds compared with -DQUILLMAP_STATIC=OFF (or another
# build type, such as RelWithDebInfo). Exits 1 when any file differs or is
# missing on one side, naming it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -ge 2 ] || { echo "usage: $0 BEFORE_BINARY AFTER_BINARY [SCRATCH_DIR]" >&2; exit 2; }
before="$(readlink -f "$1")"
after="$(readlink -f "$2")"
doom=/usr/share/games/doom
[ -f "$doom/freedoom1.wad" ] && [ -f "$doom/freedoom2.wad" ] ||
    { echo "needs Debian's freedoom (apt-get install freedoom)" >&2; exit 2; }
command -v faketime >/dev/null || { echo "needs faketime (apt-get install faketime)" >&2; exit 2; }
# faketime cannot reach into a statically linked program: its clock would
# run, and the weapon pieces land elsewhere in each build.
for bin in "$before" "$after"; do
    [ -n "$(readelf -d "$bin" 2>/dev/null | grep '(NEEDED)' || true)" ] ||
        { echo "$bin is linked statically; build it with -DQUILLMAP_STATIC=OFF" >&2; exit 2; }
done
sample="${SAMPLE_WAD:-$root/build/SAMPLE.WAD}"

scratch="${3:-$(mktemp -d -t quillmap-compare-XXXXXX)}"
mkdir -p "$scratch"

# run SIDE NAME SCRIPT_SET SOURCE ARGS...: one conversion in a directory of
# its own, from a copy of the script set (its scripts and translation
# tables).
run() {
    local side=$1 name=$2 set=$3 source=$4
    shift 4
    local bin=$before
    [ "$side" = after ] && bin=$after
    local dir="$scratch/$side/$name"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$root/scripts/$set/"*.CS "$dir/"
    cp "$root/scripts/$set/"*.XLT "$dir/" 2>/dev/null || true
    cp "$source" "$dir/SOURCE.WAD"
    (cd "$dir" && env -u QUILLMAP_SCRIPTS FAKETIME='2026-01-01 12:00:00' faketime -f '2026-01-01 12:00:00' \
        "$bin" "$@" </dev/null >console.log 2>&1) || echo "$side $name: exit $?" >>"$dir/console.log"
    rm -f "$dir/SOURCE.WAD" "$dir/"*.CS "$dir/"*.XLT
}

declare -a names=()
both() {
    names+=("$1")
    run before "$@"
    run after "$@"
}

for n in 1 2; do
    wad="$doom/freedoom$n.wad"
    both "fd$n-ak" hexen "$wad" -ak DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-akm" hexen "$wad" '-akm(d)1' DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-s" hexen "$wad" -s DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-akl" hexen "$wad" -akl DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-akx" hexen "$wad" -akx DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-aklxb" hexen "$wad" -aklxb DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-akxbp" hexen "$wad" -akxbp DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-dih" doom-in-hexen "$wad" -ak DOOM SOURCE.WAD OUT OUT.TXT
    both "fd$n-dihb" doom-in-hexen "$wad" -akb DOOM SOURCE.WAD OUT OUT.TXT
done
both heretic-ak hexen "$doom/freedoom1.wad" -ak HERETIC SOURCE.WAD OUT OUT.TXT
both heretic-akxb hexen "$doom/freedoom1.wad" -akxb HERETIC SOURCE.WAD OUT OUT.TXT
if [ -f "$sample" ]; then
    both sample-ak hexen "$sample" -ak DOOM SOURCE.WAD OUT OUT.TXT
else
    echo "(no sample PWAD at $sample: skipped)"
fi

differ=0
for name in "${names[@]}"; do
    files=$( (cd "$scratch/before/$name" && ls; cd "$scratch/after/$name" && ls) | grep -v '^console.log$' | sort -u)
    for f in $files; do
        if ! cmp -s "$scratch/before/$name/$f" "$scratch/after/$name/$f"; then
            echo "differs: $name/$f"
            differ=1
        fi
    done
done
if [ $differ = 0 ]; then
    echo "identical: ${#names[@]} runs in $scratch"
fi
exit $differ
