#!/usr/bin/env python3
"""Writes a PWAD with one large level for the benchmark.

The level is a grid of square cells, each its own sector: N x N vertices,
about 2 N (N - 1) linedefs, one sidedef per cell shared by all the lines
that face into it (so the indices stay below 32768), and teleport
destinations in the middle of cells spread over the grid. With N = 175 it
has 60,900 linedefs; every destination's ray meets a column of lines.

usage: make_big_level.py OUT.WAD [N] [DESTINATIONS] [--no-destinations]
"""
import struct
import sys

from make_scaling_level import write_level

CELL = 64


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    out = args[0]
    n = int(args[1]) if len(args) > 1 else 175
    count = int(args[2]) if len(args) > 2 else 1000
    # The same level with the destinations turned into another thing type,
    # so that the two runs differ only in the sector searches.
    dest_type = 2014 if "--no-destinations" in sys.argv else 14
    cells = n - 1
    origin = -(cells * CELL) // 2

    def vertex(i, j):
        return j * n + i

    def side(i, j):
        if 0 <= i < cells and 0 <= j < cells:
            return j * cells + i
        return -1

    vertexes = b"".join(struct.pack("<hh", origin + i * CELL, origin + j * CELL)
                        for j in range(n) for i in range(n))
    lines = []
    for j in range(cells):
        for i in range(n):
            # Drawn upward, a line's front faces east; the east edge is drawn
            # downward so that its only side is the front.
            east, west = side(i, j), side(i - 1, j)
            if east >= 0:
                lines.append((vertex(i, j), vertex(i, j + 1), east, west))
            else:
                lines.append((vertex(i, j + 1), vertex(i, j), west, -1))
    for j in range(n):
        for i in range(cells):
            # Drawn eastward, a line's front faces south.
            south, north = side(i, j - 1), side(i, j)
            if south >= 0:
                lines.append((vertex(i, j), vertex(i + 1, j), south, north))
            else:
                lines.append((vertex(i + 1, j), vertex(i, j), north, -1))
    flags_two_sided = 4
    linedefs = b"".join(struct.pack("<hhhhhhh", a, b, 1 if back < 0 else flags_two_sided, 0, 0, front, back)
                        for a, b, front, back in lines)
    sidedefs = b"".join(struct.pack("<hh8s8s8sh", 0, 0, b"-", b"-", b"STARTAN3", c)
                        for c in range(cells * cells))
    sectors = b"".join(struct.pack("<hh8s8shhh", 0, 128, b"FLOOR0_1", b"CEIL1_1", 160, 0, 0)
                       for _ in range(cells * cells))
    things = [struct.pack("<hhhhh", origin + CELL // 2, origin + CELL // 2, 0, 1, 7)]
    for k in range(count):
        c = (k * 7919) % (cells * cells)
        i, j = c % cells, c // cells
        things.append(struct.pack("<hhhhh", origin + i * CELL + CELL // 2, origin + j * CELL + CELL // 2, 0,
                                  dest_type, 7))
    write_level(out, b"".join(things), linedefs, sidedefs, vertexes, sectors)
    print(f"{out}: {len(lines)} linedefs, {len(vertexes) // 4} vertexes, {cells * cells} sectors, "
          f"{count} things of type {dest_type}")


if __name__ == "__main__":
    main()
