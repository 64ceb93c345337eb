
# Windows: quillmap.exe cross-compiled with MinGW-w64 (static runtime) and
# run under wine in a private prefix, without a display. Its .zip unpacked
# converts freedoom2 from an empty directory byte for byte as the Linux
# build does.
$SUDO apt-get install -y -qq --no-install-recommends g++-mingw-w64-x86-64-posix wine wine64 >/dev/null
export WINEDEBUG=-all
WINEPREFIX=$(mktemp -d -t quillmap-wine-XXXXXX)
export WINEPREFIX
wine wineboot -i >/dev/null 2>&1 || true
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DQUILLMAP_TESTS=OFF
cmake --build build-win -j2
(cd build-win && cpack -G ZIP)
unpacked=$(mktemp -d -t quillmap-zip-XXXXXX)
(cd "$unpacked" && cmake -E tar xf "$OLDPWD"/build-win/quillmap-*-win64.zip)
scratch=$(mktemp -d -t quillmap-run-XXXXXX)
(cd "$scratch" && env -u QUILLMAP_SCRIPTS wine "$unpacked"/quillmap-*-win64/bin/quillmap.exe -ak DOOM 'Z:\usr\share\games\doom\freedoom2.wad' FD2 FD2.TXT </dev/null >log.txt)
grep -q "^Conversion script: .*/share/quillmap/hexen/DOOM.CS" "$scratch/log.txt"
cmp "$reference/FD2.WAD" "$scratch/FD2.WAD" && cmp "$reference/FD2.TXT" "$scratch/FD2.TXT"
