#!/usr/bin/env bash
# Benchmark (not part of the tests): QuillMap side by side with two `cp` and
# two `dd bs=128K` of the same file, in one run, on several file systems;
# the status display on a terminal against redirected output; and levels
# that grow, for the teleport lines and the sector search.
#
# usage: bench/run.sh [RUNS]            (default 11 alternating rounds)
#   BEFORE=/path/to/quillmap bench/run.sh   adds a column for another build
#                                         (the code before a change)
#
# It builds the release binary into build-release/. The file systems: the
# one of the build directory, a tmpfs (/dev/shm), and an XFS image with
# reflinks mounted over a loop device (needs root and xfsprogs; skipped with
# a message otherwise). The files: freedoom2, freedoom1 and MAP01 of
# freedoom2 as a one-level PWAD, each converted with scripts/hexen and a
# report file. Every figure is the median of wall times in milliseconds; a
# ratio is QuillMap's median over that of the two copies. The display runs
# need tmux; the system-call count needs strace and the page faults GNU time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-11}"
doom=/usr/share/games/doom
[ -f "$doom/freedoom2.wad" ] && [ -f "$doom/freedoom1.wad" ] ||
    { echo "needs Debian's freedoom (apt-get install freedoom)" >&2; exit 1; }

build="$root/build-release"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQUILLMAP_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target quillmap >/dev/null
declare -a names=(now) bins=("$build/quillmap")
if [ -n "${BEFORE:-}" ]; then
    names=(before now)
    bins=("$(readlink -f "$BEFORE")" "$build/quillmap")
fi

scratch="$(mktemp -d -p "$build" bench-XXXXXX)"
shm=""
xfs_mount=""
cleanup() {
    cd /
    [ -n "$xfs_mount" ] && umount "$xfs_mount" 2>/dev/null && rmdir "$xfs_mount"
    [ -n "$shm" ] && rm -rf "$shm"
    rm -rf "$scratch"
}
trap cleanup EXIT

# A directory with the sources and the scripts, on each file system.
prepare() {
    local dir="$1"
    mkdir -p "$dir"
    cp "$root/scripts/hexen/DOOM.CS" "$root/scripts/hexen/HERETIC.CS" "$dir/"
    cp "$doom/freedoom2.wad" "$dir/FREEDM2.WAD"
    cp "$doom/freedoom1.wad" "$dir/FREEDM1.WAD"
    python3 "$root/bench/extract_level.py" "$doom/freedoom2.wad" MAP01 "$dir/ONELEVEL.WAD"
}
declare -a fs_names=() fs_dirs=()
prepare "$scratch/disk"
fs_names+=("build dir ($(df --output=fstype "$scratch" | tail -1))")
fs_dirs+=("$scratch/disk")
if [ -d /dev/shm ] && [ "$(stat -f -c %T /dev/shm)" = tmpfs ]; then
    shm="$(mktemp -d -p /dev/shm quillmap-bench-XXXXXX)"
    prepare "$shm"
    fs_names+=("tmpfs")
    fs_dirs+=("$shm")
else
    echo "(no tmpfs at /dev/shm: skipped)"
fi
if command -v mkfs.xfs >/dev/null && [ "$(id -u)" = 0 ]; then
    truncate -s 512M "$scratch/xfs.img"
    mkfs.xfs -q -m reflink=1 "$scratch/xfs.img"
    xfs_mount="$(mktemp -d)"
    if mount -o loop "$scratch/xfs.img" "$xfs_mount" 2>/dev/null; then
        prepare "$xfs_mount/work"
        fs_names+=("XFS, reflinks")
        fs_dirs+=("$xfs_mount/work")
    else
        rmdir "$xfs_mount"
        xfs_mount=""
        echo "(cannot loop-mount an XFS image here: XFS skipped)"
    fi
else
    echo "(XFS needs root and xfsprogs (mkfs.xfs): skipped)"
fi

# Wall milliseconds of one command, through bash's clock (no process).
ms() {
    local t0=$EPOCHREALTIME
    "$@"
    local t1=$EPOCHREALTIME
    echo "$t0 $t1" | awk '{printf "%.2f\n", ($2 - $1) * 1000}'
}
median() { sort -g | awk '{a[NR]=$1} END {printf "%.1f", a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }

# Each side removes what it made, inside its time.
convert() { "$1" DOOM "$2" OUT OUT.TXT </dev/null >/dev/null; rm -f OUT.WAD OUT.TXT; }
two_cp() { cp "$1" A.WAD; cp "$1" B.WAD; rm -f A.WAD B.WAD; }
two_dd() { dd if="$1" of=A.WAD bs=128K status=none; dd if="$1" of=B.WAD bs=128K status=none; rm -f A.WAD B.WAD; }

echo "QuillMap benchmark: medians of $runs alternating rounds, wall ms; ratio = QuillMap / two copies"
header="  %-17s %-12s"
printf "$header" "file system" "file"
for n in "${names[@]}"; do printf " %9s %7s %7s" "qm $n" "/2cp" "/2dd"; done
printf " %9s %9s\n" "2 cp" "2 dd"
for f in "${!fs_dirs[@]}"; do
    cd "${fs_dirs[$f]}"
    for wad in FREEDM2.WAD FREEDM1.WAD ONELEVEL.WAD; do
        for b in "${bins[@]}"; do convert "$b" "$wad"; done
        two_cp "$wad"
        : >cp.txt
        : >dd.txt
        for k in "${!bins[@]}"; do : >"qm$k.txt"; done
        for ((r = 0; r < runs; r++)); do
            for k in "${!bins[@]}"; do ms convert "${bins[$k]}" "$wad" >>"qm$k.txt"; done
            ms two_cp "$wad" >>cp.txt
            ms two_dd "$wad" >>dd.txt
        done
        cp_ms="$(median <cp.txt)"
        dd_ms="$(median <dd.txt)"
        printf "$header" "${fs_names[$f]}" "$wad"
        for k in "${!bins[@]}"; do
            q="$(median <"qm$k.txt")"
            printf " %9s %7s %7s" "$q" "$(ratio "$q" "$cp_ms")" "$(ratio "$q" "$dd_ms")"
        done
        printf " %9s %9s\n" "$cp_ms" "$dd_ms"
    done
done

cd "${fs_dirs[0]}"
echo "System calls and page faults of one freedoom2 conversion (build dir), against two cp:"
for k in "${!bins[@]}"; do
    calls="-"
    if command -v strace >/dev/null; then
        strace -f -c -o calls.txt "${bins[$k]}" DOOM FREEDM2.WAD OUT OUT.TXT </dev/null >/dev/null
        calls="$(awk '/total/ {print $4}' calls.txt)"
        rm -f OUT.WAD OUT.TXT
    fi
    faults="$(/usr/bin/time -f '%R' "${bins[$k]}" DOOM FREEDM2.WAD OUT OUT.TXT </dev/null 2>&1 >/dev/null | tail -1)"
    rm -f OUT.WAD OUT.TXT
    printf "  qm %-8s %7s system calls %7s page faults\n" "${names[$k]}" "$calls" "$faults"
done
cp_calls="-"
if command -v strace >/dev/null; then
    strace -f -c -o calls.txt sh -c 'cp FREEDM2.WAD A.WAD; cp FREEDM2.WAD B.WAD' >/dev/null
    cp_calls="$(awk '/total/ {print $4}' calls.txt)"
fi
cp_faults=$(( $(/usr/bin/time -f '%R' cp FREEDM2.WAD A.WAD 2>&1 | tail -1) * 2 ))
rm -f A.WAD B.WAD
printf "  two cp      %7s system calls %7s page faults (cp calls counted with the shell that runs them)\n" \
    "$cp_calls" "$cp_faults"

# The display: the same conversions in a tmux pane of 80 x 25, shown on the
# terminal and redirected, timed inside the pane.
if command -v tmux >/dev/null; then
    echo "Status display (freedoom2, build dir, in a tmux pane of 80 x 25):"
    pane="$scratch/pane.sh"
    for k in "${!bins[@]}"; do
        cat >"$pane" <<EOF
cd "${fs_dirs[0]}"
$(declare -f ms convert)
: >shown.txt; : >redirected.txt
for ((r = 0; r < $runs; r++)); do
    t0=\$EPOCHREALTIME; "${bins[$k]}" DOOM FREEDM2.WAD OUT OUT.TXT </dev/null; t1=\$EPOCHREALTIME
    rm -f OUT.WAD OUT.TXT; echo "\$t0 \$t1" | awk '{printf "%.2f\n", (\$2 - \$1) * 1000}' >>shown.txt
    ms convert "${bins[$k]}" FREEDM2.WAD >>redirected.txt
done
touch pane.done
EOF
        socket="quillmap-bench-$$"
        rm -f "${fs_dirs[0]}/pane.done"
        tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 "bash $pane"
        while [ ! -e "${fs_dirs[0]}/pane.done" ]; do sleep 0.2; done
        tmux -L "$socket" kill-server 2>/dev/null || true
        shown="$(median <"${fs_dirs[0]}/shown.txt")"
        redirected="$(median <"${fs_dirs[0]}/redirected.txt")"
        printf "  qm %-8s shown %7s ms, redirected %7s ms: the display adds %s%%\n" "${names[$k]}" "$shown" \
            "$redirected" "$(awk -v a="$shown" -v b="$redirected" 'BEGIN {printf "%.0f", (a / b - 1) * 100}')"
    done
else
    echo "(no tmux: display runs skipped)"
fi

# Levels that grow: N teleport lines to N destinations, and N long lines
# with N destinations to search.
echo "Growing levels (build dir, redirected): median wall ms at 5k, 10k, 20k, 40k, and 40k / 5k"
cd "${fs_dirs[0]}"
for kind in teleports search; do
    for n in 5000 10000 20000 40000; do
        python3 "$root/bench/make_scaling_level.py" "$kind$n.WAD" "$kind" "$n" >/dev/null
    done
    for k in "${!bins[@]}"; do
        printf "  %-9s qm %-8s" "$kind" "${names[$k]}"
        first=""
        last=""
        for n in 5000 10000 20000 40000; do
            : >level.txt
            for ((r = 0; r < (runs < 3 ? runs : 3); r++)); do ms convert "${bins[$k]}" "$kind$n.WAD" >>level.txt; done
            last="$(median <level.txt)"
            [ -z "$first" ] && first="$last"
            printf " %8s" "$last"
        done
        printf "   x%s\n" "$(ratio "$last" "$first")"
    done
done
