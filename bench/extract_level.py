#!/usr/bin/env python3
"""Writes a PWAD holding one level of a WAD: its marker and the lumps after
it up to the next marker.

usage: extract_level.py SOURCE.WAD LEVEL OUT.WAD   (for example MAP01)
"""
import struct
import sys


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    source, level, out = sys.argv[1], sys.argv[2].upper(), sys.argv[3]
    with open(source, "rb") as f:
        wad = f.read()
    count, offset = struct.unpack_from("<ii", wad, 4)
    entries = [struct.unpack_from("<ii8s", wad, offset + 16 * k) for k in range(count)]
    names = [name.rstrip(b"\0").decode("latin-1") for _, _, name in entries]
    first = names.index(level)
    last = first + 1
    level_lumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
                   "REJECT", "BLOCKMAP", "BEHAVIOR"}
    while last < count and names[last] in level_lumps:
        last += 1
    data = b""
    directory = b""
    for pos, size, name in entries[first:last]:
        directory += struct.pack("<ii8s", 12 + len(data), size, name)
        data += wad[pos:pos + size]
    with open(out, "wb") as f:
        f.write(struct.pack("<4sii", b"PWAD", last - first, 12 + len(data)))
        f.write(data)
        f.write(directory)


if __name__ == "__main__":
    main()
