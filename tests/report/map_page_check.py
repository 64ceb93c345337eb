#!/usr/bin/env python3
"""Checks a map page written with -p against the report and the source WAD.

    map_page_check.py PAGE REPORT SOURCE_WAD [--png SCREENSHOT]

The page must be well-formed XHTML with inline SVG, self-contained (no
script, nothing loaded from elsewhere), hold one section per level of the
report in the report's order with the report's heading lines, and mark every
problem of the report (and every raised ceiling) exactly once: a line's mark
at the middle of that LINEDEF, a sector's mark inside that SECTOR, a weapon
piece's mark on the THINGS record its tooltip names, all in the source's own
coordinates. An index above the levels must lead to each level in order,
each level back to the index, each mark to its line of the list and that
line back to the mark. With --png, the screenshot of the page (its first picture at
the top of the window) must show each mark in its kind's colour at the
pixel where the picture's scale puts it.

Prints one line per failure and exits 1 on any; prints a summary and exits 0
otherwise.
"""
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zlib

XHTML = "{http://www.w3.org/1999/xhtml}"
SVG = "{http://www.w3.org/2000/svg}"

KIND_COLOURS = {
    "k-special": (0xE6, 0x19, 0x4B),
    "k-exit": (0x91, 0x1E, 0xB4),
    "k-teleport": (0x43, 0x63, 0xD8),
    "k-ceiling": (0x3C, 0xB4, 0x4B),
    "k-piece": (0xF5, 0x82, 0x31),
    "k-effect": (0x46, 0x99, 0x90),
}
BACKGROUND = (0xFB, 0xF8, 0xEF)

failures = []


def fail(message):
    failures.append(message)


# --- the source WAD -------------------------------------------------------

def read_wad(path):
    data = open(path, "rb").read()
    _, count, offset = struct.unpack_from("<4sii", data, 0)
    entries = []
    for i in range(count):
        pos, size, name = struct.unpack_from("<ii8s", data, offset + 16 * i)
        entries.append((name.rstrip(b"\0").decode("latin-1").upper(), data[pos:pos + size]))
    return entries


def is_marker(name):
    return re.fullmatch(r"E\dM\d|MAP\d\d", name) is not None


def levels_of(entries):
    """Every level in directory order: its marker and its map lumps."""
    levels = []
    current = None
    for name, data in entries:
        if is_marker(name):
            current = {"marker": name}
            levels.append(current)
        elif current is not None and name in ("THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SECTORS"):
            current.setdefault(name, data)
    for level in levels:
        vertexes = [struct.unpack_from("<hh", level.get("VERTEXES", b""), 4 * k)
                    for k in range(len(level.get("VERTEXES", b"")) // 4)]
        lines = []
        raw = level.get("LINEDEFS", b"")
        for k in range(len(raw) // 14):
            v1, v2, flags, special, tag, front, back = struct.unpack_from("<hhhhhhh", raw, 14 * k)
            lines.append((vertexes[v1], vertexes[v2], front, back))
        raw = level.get("SIDEDEFS", b"")
        sides = [struct.unpack_from("<h", raw, 30 * k + 28)[0] for k in range(len(raw) // 30)]
        raw = level.get("THINGS", b"")
        things = [struct.unpack_from("<hh", raw, 10 * k) for k in range(len(raw) // 10)]
        level.update(lines=lines, sides=sides, things=things)
    return levels


def sector_of_point(level, x, y):
    """The sector whose side faces the point along a ray toward growing x,
    as the engine's own search for a teleport destination does."""
    best, chosen = None, None
    for k, ((x1, y1), (x2, y2), front, back) in enumerate(level["lines"]):
        if (y1 > y) == (y2 > y):
            continue
        cx = x1 + (x2 - x1) * (y - y1) / (y2 - y1)
        if cx >= x and (best is None or cx < best):
            best, chosen = cx, k
    if chosen is None:
        return None
    (x1, y1), (x2, y2), front, back = level["lines"][chosen]
    side = front if y1 > y2 else back
    sides = level["sides"]
    return sides[side] if 0 <= side < len(sides) else None


def on_sector_line(level, sector, x, y):
    sides = level["sides"]
    for (x1, y1), (x2, y2), front, back in level["lines"]:
        owners = {sides[s] for s in (front, back) if 0 <= s < len(sides)}
        if sector in owners and (x1 + x2) / 2 == x and (y1 + y2) / 2 == y:
            return True
    return False


# --- the report -----------------------------------------------------------

def report_sections(path):
    text = open(path, "rb").read().decode("cp437")
    sections = []
    current = None
    for line in text.split("\r\n"):
        if line.startswith("Report for conversion of "):
            current = {"heading": line, "problems": []}
            sections.append(current)
        elif current is None or line == "" or line.startswith("\u2550"):
            continue
        elif line.startswith("New level will be: "):
            current["new"] = line
        elif line.startswith("Total # of problems: "):
            current["total"] = line
        elif line.startswith("Sector effects scripted: ") or " not in the script, given the default: " in line:
            continue  # a count or a note of -b and -x, not a problem
        else:
            current["problems"].append(line)
    return sections


# --- the page -------------------------------------------------------------

def text_of(element):
    return "".join(element.itertext())


def check_self_contained(root):
    for element in root.iter():
        tag = element.tag.split("}")[-1]
        if tag in ("script", "link", "img", "iframe", "object", "embed", "image", "use", "foreignObject"):
            fail("page holds a <%s> element" % tag)
        for attribute, value in element.attrib.items():
            name = attribute.split("}")[-1]
            if name.startswith("on"):
                fail("page holds an event attribute %s" % name)
            if name in ("href", "src") and not value.startswith("#"):
                fail("page refers to %s" % value)
        if tag == "style" and ("url(" in (element.text or "") or "@import" in (element.text or "")):
            fail("page style loads something")


def check_page(page_path, report_path, source_path):
    try:
        tree = ET.parse(page_path)
    except ET.ParseError as error:
        fail("page is not well-formed XML: %s" % error)
        return None
    root = tree.getroot()
    if root.tag != XHTML + "html":
        fail("root element is %s, not XHTML html" % root.tag)
    check_self_contained(root)
    ids = [e.get("id") for e in root.iter() if e.get("id") is not None]
    if len(ids) != len(set(ids)):
        fail("ids repeat on the page")
    ids = set(ids)
    for e in root.iter():
        href = e.get("href")
        if href is not None and href[1:] not in ids:
            fail("link %s leads nowhere" % href)

    report = report_sections(report_path)
    sections = root.findall(".//" + XHTML + "section")
    if len(sections) != len(report):
        fail("page has %d level sections, the report %d" % (len(sections), len(report)))
    levels = levels_of(read_wad(source_path))
    if len(levels) != len(report):
        fail("source has %d levels, the report %d" % (len(levels), len(report)))
    if sections:
        index = root.find(".//*[@id='index']")
        targets = [a.get("href") for a in index.iter(XHTML + "a")] if index is not None else []
        if targets != ["#" + section.get("id") for section in sections]:
            fail("the index leads to %s, not to the levels in order" % targets)
        for section in sections:
            if section.find(".//" + XHTML + "a[@href='#index']") is None:
                fail("%s: no link back to the index" % section.get("id"))

    marks = 0
    first_svg = None
    for index, (section, expected) in enumerate(zip(sections, report)):
        level = levels[index] if index < len(levels) else None
        where = expected["heading"]
        paragraphs = [text_of(p) for p in section.findall(XHTML + "p")]
        if text_of(section.find(XHTML + "h2")) != expected["heading"]:
            fail("%s: page heading is %r" % (where, text_of(section.find(XHTML + "h2"))))
        for key in ("new", "total"):
            if key in expected and expected[key] not in paragraphs:
                fail("%s: page lacks %r" % (where, expected[key]))
        svg = section.find(SVG + "svg")
        if svg is None:
            fail("%s: no picture" % where)
            continue
        if first_svg is None:
            first_svg = svg
        group = svg.find(SVG + "g")
        if group is None or group.get("transform") != "scale(1,-1)":
            fail("%s: the picture is not flipped to put y up" % where)
            continue
        # One path per kind of line: the level's lines drawn once each.
        paths = group.findall(SVG + "path")
        if len(paths) > 7:
            fail("%s: %d paths" % (where, len(paths)))
        drawn = sum(p.get("d").count("L") for p in paths if p.get("class") in ("one", "two"))
        if level is not None and drawn != len(level["lines"]):
            fail("%s: %d lines drawn, the level has %d" % (where, drawn, len(level["lines"])))
        circles = list(group.iter(SVG + "circle"))
        marks += len(circles)
        # Each mark leads to its line of the list, and that line to it.
        items_by_id = {li.get("id"): li for li in section.findall(XHTML + "ol/" + XHTML + "li")}
        links = group.findall(SVG + "a")
        if len(links) != len(circles):
            fail("%s: %d marks, %d of them links" % (where, len(circles), len(links)))
        for link in links:
            circle = link.find(SVG + "circle")
            item = items_by_id.get((link.get("href") or "")[1:])
            back = item.find(XHTML + "a") if item is not None else None
            if circle is None or back is None or back.get("href") != "#" + circle.get("id"):
                fail("%s: mark link %s does not lead to a list line that leads back" % (where, link.get("href")))
        by_line = {}
        for circle in circles:
            title = text_of(circle.find(SVG + "title")).split("\n")
            by_line.setdefault(title[0], []).append((circle, title))
        items = [text_of(li) for li in section.findall(XHTML + "ol/" + XHTML + "li")]
        total = int(expected.get("total", "Total # of problems: -1").split(": ")[1])
        if "total" in expected and len(items) != total:
            fail("%s: %d problems listed, the level has %d" % (where, len(items), total))
        ceilings = [m.group(0) for m in (re.match(r"Adjusting Ceiling on sector #\d+", i) for i in items) if m]
        for line in expected["problems"] + ceilings:
            found = by_line.get(line, [])
            if len(found) != 1:
                fail("%s: %r is marked %d times" % (where, line, len(found)))
                continue
            circle, title = found[0]
            x, y = float(circle.get("cx")), float(circle.get("cy"))
            if level is None:
                continue
            m = re.search(r"LINEDEF #(\d+)", line)
            if m:
                k = int(m.group(1)) - 1
                (x1, y1), (x2, y2), _, _ = level["lines"][k]
                if (x, y) != ((x1 + x2) / 2, (y1 + y2) / 2):
                    fail("%s: %r marked at %s,%s, not at its line" % (where, line, x, y))
                if "linedef %d in a map editor" % k not in title[1]:
                    fail("%s: %r tooltip says %r" % (where, line, title[1]))
                continue
            m = re.search(r"Adjusting Ceiling on sector #(\d+)|: SECTOR #(\d+)", line)
            if m:
                sector = int(m.group(1) or m.group(2)) - 1
                if sector_of_point(level, x, y) != sector and not on_sector_line(level, sector, x, y):
                    fail("%s: %r marked at %s,%s, outside its sector" % (where, line, x, y))
                if "sector %d in a map editor" % sector not in title[1]:
                    fail("%s: %r tooltip says %r" % (where, line, title[1]))
                continue
            m = re.search(r"thing (\d+) in a map editor", title[1])
            if "MEGA PIECE" in line and m:
                if (x, y) != tuple(float(v) for v in level["things"][int(m.group(1))]):
                    fail("%s: %r marked at %s,%s, not at thing %s" % (where, line, x, y, m.group(1)))
                continue
            fail("%s: %r marked without a record it can be checked against" % (where, line))
        expected_marks = len(expected["problems"]) + len(ceilings)
        if len(circles) != expected_marks:
            fail("%s: %d marks for %d problems" % (where, len(circles), expected_marks))
    print("%d levels, %d marks checked" % (len(sections), marks))
    return first_svg


# --- the screenshot -------------------------------------------------------

def read_png(path):
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack_from(">I4s", data, pos)
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("PNG of depth %d, colour type %d, interlace %d" % (depth, colour, interlace))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, lambda x, y: tuple(rows[y][x * channels:x * channels + 3])


def close(a, b, tolerance=6):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def check_png(png_path, svg):
    width, height, pixel = read_png(png_path)
    # The picture's background fills it: its extent on the screen is the
    # extent of the picture.
    # The first picture runs from the first row that shows its background
    # to the first row after it that does not.
    xs, ys = [], []
    for y in range(height):
        row = [x for x in range(width) if pixel(x, y) == BACKGROUND]
        if not row and ys:
            break
        if row:
            xs += [row[0], row[-1]]
            ys.append(y)
    if not xs:
        fail("screenshot shows no picture background")
        return
    left, right, top, bottom = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    vx, vy, vw, vh = (float(v) for v in svg.get("viewBox").split())
    sx, sy = (right - left) / vw, (bottom - top) / vh
    seen = set()
    for circle in svg.iter(SVG + "circle"):
        kind = circle.get("class").split()[1]
        px = left + (float(circle.get("cx")) - vx) * sx
        py = top + (-float(circle.get("cy")) - vy) * sy
        shown = pixel(int(px), int(py))
        if close(shown, KIND_COLOURS[kind]):
            seen.add(kind)
        else:
            fail("screenshot shows %s at the %s mark (%d,%d), not %s" % (shown, kind, px, py, KIND_COLOURS[kind]))
    for kind, colour in KIND_COLOURS.items():
        if kind not in seen:
            fail("screenshot shows no %s mark" % kind)
    print("screenshot %dx%d: picture at %d,%d-%d,%d, marks of %d colours seen"
          % (width, height, left, top, right, bottom, len(seen)))


def main(argv):
    if len(argv) not in (4, 6) or (len(argv) == 6 and argv[4] != "--png"):
        print(__doc__)
        return 2
    svg = check_page(argv[1], argv[2], argv[3])
    if len(argv) == 6 and svg is not None:
        check_png(argv[5], svg)
    for message in failures[:50]:
        print(message)
    if len(failures) > 50:
        print("... and %d more" % (len(failures) - 50))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
