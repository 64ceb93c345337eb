#!/usr/bin/env python3
"""Writes a one-level PWAD whose size grows with N, for the scaling runs.

  teleports N: a grid of about N/2 square cells (each its own tagged
      sector) whose about N lines are all walk-over teleporters to the tag
      of some cell, with N teleport destinations, two to a cell.
  search N: N long lines over 50,000 to 60,000 units of height, slanted,
      side by side across the map in fans of three from a shared upper end,
      and N teleport destinations spread over it (no teleport lines).

usage: make_scaling_level.py OUT.WAD teleports|search N
"""
import math
import struct
import sys

MAX_SIDES = 32000


def write_wad(out, things, lines, sidedef_sectors, sectors, vertexes):
    linedefs = b"".join(struct.pack("<hhhhhhh", a, b, flags, special, tag, front, back)
                        for a, b, flags, special, tag, front, back in lines)
    sidedefs = b"".join(struct.pack("<hh8s8s8sh", 0, 0, b"-", b"-", b"STARTAN3", s) for s in sidedef_sectors)
    sector_bytes = b"".join(struct.pack("<hh8s8shhh", 0, 128, b"FLOOR0_1", b"CEIL1_1", 160, 0, tag)
                            for tag in sectors)
    thing_bytes = b"".join(struct.pack("<hhhhh", x, y, 0, t, 7) for x, y, t in things)
    vertex_bytes = b"".join(struct.pack("<hh", x, y) for x, y in vertexes)
    write_level(out, thing_bytes, linedefs, sidedefs, vertex_bytes, sector_bytes)


def write_level(out, things, linedefs, sidedefs, vertexes, sectors):
    """A PWAD of one level, MAP01, from its lumps' bytes."""
    lumps = [("MAP01", b""), ("THINGS", things), ("LINEDEFS", linedefs), ("SIDEDEFS", sidedefs),
             ("VERTEXES", vertexes), ("SEGS", b""), ("SSECTORS", b""), ("NODES", b""),
             ("SECTORS", sectors), ("REJECT", b""), ("BLOCKMAP", b"")]
    data = b""
    directory = b""
    for name, lump in lumps:
        directory += struct.pack("<ii8s", 12 + len(data), len(lump), name.encode())
        data += lump
    with open(out, "wb") as f:
        f.write(struct.pack("<4sii", b"PWAD", len(lumps), 12 + len(data)))
        f.write(data)
        f.write(directory)


def teleports(out, n):
    cells = max(2, math.isqrt(n // 2))
    size = min(64, 60000 // cells)
    origin = -(cells * size) // 2
    count = cells + 1

    def vertex(i, j):
        return j * count + i

    def side(i, j):
        return j * cells + i if 0 <= i < cells and 0 <= j < cells else -1

    vertexes = [(origin + i * size, origin + j * size) for j in range(count) for i in range(count)]
    lines = []
    k = 0
    for j in range(cells):
        for i in range(count):
            east, west = side(i, j), side(i - 1, j)
            ends = (vertex(i, j), vertex(i, j + 1), east, west) if east >= 0 else \
                (vertex(i, j + 1), vertex(i, j), west, -1)
            lines.append(ends)
    for j in range(count):
        for i in range(cells):
            south, north = side(i, j - 1), side(i, j)
            ends = (vertex(i, j), vertex(i + 1, j), south, north) if south >= 0 else \
                (vertex(i + 1, j), vertex(i, j), north, -1)
            lines.append(ends)
    sectors = cells * cells
    # Line k teleports to the cell (k * 7919) mod sectors, tagged with its
    # number + 1: the destinations of that cell come anywhere in THINGS.
    teleport_lines = [(a, b, 1 if back < 0 else 4, 97, (k * 7919) % sectors + 1, front, back)
                      for k, (a, b, front, back) in enumerate(lines)]
    things = [(origin + size // 2, origin + size // 2, 1)]
    for k in range(n):
        c = (k * 104729) % sectors
        i, j = c % cells, c // cells
        things.append((origin + i * size + size // 4 + (k % 2) * size // 2, origin + j * size + size // 2, 14))
    write_wad(out, things, teleport_lines, list(range(sectors)), [c + 1 for c in range(sectors)], vertexes)
    print(f"{out}: {len(lines)} teleport lines, {sectors} sectors, {n} destinations")


def search(out, n):
    # Vertex numbers stay below 32768: each upper end is shared by three
    # lines, fanning out to three neighbouring lower ends.
    fans = (n + 2) // 3
    vertexes = []
    for i in range(fans + 2):
        x = -30000 + i * 60000 // (fans + 2)
        vertexes += [(x, -30000 + (i * 37) % 5000), (x + 64, 30000 - (i * 53) % 5000)]
    lines = []
    for k in range(n):
        i, d = k // 3, k % 3
        side = k % MAX_SIDES
        lines.append((2 * i + 1, 2 * (i + d), 4, 0, 0, side, (side + 1) % MAX_SIDES))
    sides = min(n, MAX_SIDES)
    things = [(0, 0, 1)]
    seed = 12345
    for _ in range(n):
        seed = (seed * 1103515245 + 12345) % 2**31
        x = seed % 60000 - 30000
        seed = (seed * 1103515245 + 12345) % 2**31
        y = seed % 50000 - 25000
        things.append((x, y, 14))
    write_wad(out, things, lines, list(range(sides)), [0] * sides, vertexes)
    print(f"{out}: {n} long lines, {n} destinations")


def main():
    if len(sys.argv) != 4 or sys.argv[2] not in ("teleports", "search"):
        sys.exit(__doc__)
    (teleports if sys.argv[2] == "teleports" else search)(sys.argv[1], int(sys.argv[3]))


if __name__ == "__main__":
    main()
