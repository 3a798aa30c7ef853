#!/usr/bin/env python3
"""The plan report in a real browser.

Headless Chromium prints the demonstration report and a report of ten
persons of 31 rows to PDF, on Letter and on A4 paper: one page a person and
the family page, the year table's figures at 9 pt at least. It also takes a
screenshot of the demonstration report, in which the chart's lines and bars
must show in their colours, and lays the ten persons' report out in a window
420 pixels wide (a phone), where nothing may reach past the window's width.

Usage: report_browser.py TOLVERM [PNG_TO_KEEP]
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

EPOCH = "1797811200"  # 2026-12-21

# Field widths of the data files' records (EDD1.DAT 54, EDW(N).DAT 74, EDX(N).DAT 136).
SUMMARY_WIDTHS = [4, 8, 8, 6, 6, 8, 6, 8]
NAMES_WIDTHS = [14, 14, 14, 14, 6, 6, 6]
VALUES_WIDTHS = [4, 4, 6, 6, 4, 4, 4, 6, 6, 4, 6, 6, 4, 6, 4, 4, 4, 4, 4, 4, 4, 6, 6, 4, 4]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def single_field(value, width):
    return struct.pack("<f", value) + b" " * (width - 4)


def text_field(text, width):
    return text.encode()[:width].ljust(width, b" ")


def write_long_plans(directory, persons):
    """persons plans of three colleges and 31 rows, saved as the module saves them."""
    summary = single_field(persons, 4) + b"".join(single_field(0, w) for w in SUMMARY_WIDTHS[1:])
    names, values = b"", b""
    for n in range(1, persons + 1):
        names += b"".join([text_field("Child %d" % n, 14), text_field("Local C/C", 14), text_field("Regular U", 14),
                           text_field("Graduate U", 14), single_field(0, 6), single_field(0, 6), single_field(0, 6)])
        # G, E1, K, F, I, A, B1, C1, H, D1, J, C2, count, C3, B2, B3, D2, D3, E2, E3, then computed figures.
        items = [3, 5, 7, 2000, 2, 1, 18, 1000 + 100 * n, 10 * n, 4, 5000, 4000, 3, 6000, 22, 28, 4, 4, 5, 8,
                 0, 0, 0, 0, 0]
        values += b"".join(single_field(v, w) for v, w in zip(items, VALUES_WIDTHS)) + b"\0" * 18
    for name, data in (("EDD1.DAT", summary), ("EDW(N).DAT", names), ("EDX(N).DAT", values)):
        with open(os.path.join(directory, name), "wb") as f:
            f.write(data)


def run_report(tolverm, directory, args):
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH)
    run = subprocess.run([tolverm] + args, cwd=directory, env=env, capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        fail("%s %s: status %d: %s" % (tolverm, " ".join(args), run.returncode, run.stderr))
    return run.stdout.strip()


def browser():
    for name in ("chromium-headless-shell", "chromium"):
        path = shutil.which(name)
        if path:
            return path
    fail("no headless Chromium (chromium-headless-shell or chromium); scripts/deps.sh tests installs it")


def chromium(directory, page, extra):
    profile = tempfile.mkdtemp(prefix="profile-", dir=directory)
    command = [browser(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile]
    if os.geteuid() == 0:
        command.append("--no-sandbox")
    run = subprocess.run(command + extra + ["file://" + page], capture_output=True, text=True, timeout=180)
    if run.returncode != 0:
        fail("%s: status %d\n%s" % (" ".join(command + extra), run.returncode, run.stderr))


def pdf_pages(directory, page, paper):
    source = page
    if paper == "A4":
        with open(page, encoding="utf-8") as f:
            html = f.read()
        html, replaced = re.subn(r"@page \{", "@page { size: A4; ", html)
        if replaced != 1:
            fail("no @page rule in " + page)
        source = page[:-5] + "-a4.html"
        with open(source, "w", encoding="utf-8") as f:
            f.write(html)
    pdf = source[:-5] + ".pdf"
    chromium(directory, source, ["--no-pdf-header-footer", "--print-to-pdf=" + pdf])
    pdf_pages.last = pdf
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=60).stdout
    pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    size = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", info, re.M)
    width, height = round(float(size.group(1))), round(float(size.group(2)))
    expected = (595, 842) if paper == "A4" else (612, 792)
    if (width, height) != expected:
        fail("%s printed on %dx%d points, not %s" % (page, width, height, paper))
    return pages


def year_table_text_height(pdf):
    """The height in points of the first year of the first page's year table."""
    text = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], capture_output=True, text=True,
                          timeout=60).stdout
    boxes = [(float(a), float(b)) for a, b in re.findall(r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">2026<', text)]
    if not boxes:
        fail("no year 2026 on the first page of " + pdf)
    top, bottom = max(boxes)  # the table's row, the last on the page
    return bottom - top


def scroll_width(directory, page, width):
    """The page's scrolling width and the window's, laid out in a window `width` pixels wide."""
    with open(page, encoding="utf-8") as f:
        html = f.read()
    probe = ('<script>document.body.setAttribute("data-widths", document.documentElement.scrollWidth + "x" + '
             'window.innerWidth);</script></body>')
    source = page[:-5] + "-phone.html"
    with open(source, "w", encoding="utf-8") as f:
        f.write(html.replace("</body>", probe))
    profile = tempfile.mkdtemp(prefix="profile-", dir=directory)
    command = [browser(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
               "--window-size=%d,900" % width, "--dump-dom", "file://" + source]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    run = subprocess.run(command, capture_output=True, text=True, timeout=180)
    found = re.search(r'data-widths="(\d+)x(\d+)"', run.stdout)
    if not found:
        fail("the page laid out %d wide told no widths\n%s" % (width, run.stderr[-2000:]))
    return int(found.group(1)), int(found.group(2))


def png_pixels(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail(path + " is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail("unexpected PNG format %r" % (header,))
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * step
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up = previous[i]
            corner = previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows, step


def chart_colours(path):
    """Pixels of each series colour, and the box that holds them all."""
    colours = {"plan": (0x1F, 0x5F, 0xA8), "lump": (0x2E, 0x8B, 0x57), "monthly": (0xD0, 0x7A, 0x10),
               "cost": (0xE8, 0xA0, 0xA0)}
    width, height, rows, step = png_pixels(path)
    counts = {name: 0 for name in colours}
    box = [width, height, -1, -1]
    for y, line in enumerate(rows):
        for x in range(0, width * step, step):
            r, g, b = line[x], line[x + 1], line[x + 2]
            for name, (cr, cg, cb) in colours.items():
                if abs(r - cr) <= 12 and abs(g - cg) <= 12 and abs(b - cb) <= 12:
                    counts[name] += 1
                    px = x // step
                    box = [min(box[0], px), min(box[1], y), max(box[2], px), max(box[3], y)]
    return counts, box


def main():
    if len(sys.argv) < 2:
        fail(__doc__)
    tolverm = os.path.abspath(sys.argv[1])
    directory = tempfile.mkdtemp(prefix="report-browser-")
    try:
        demo = run_report(tolverm, directory, ["--report", "--demo", "demo.html"])
        for paper in ("Letter", "A4"):
            pages = pdf_pages(directory, demo, paper)
            if pages != 3:
                fail("the demonstration report prints on %d %s pages, not 2 persons and the family" % (pages, paper))

        longest = os.path.join(directory, "long")
        os.mkdir(longest)
        write_long_plans(longest, 10)
        report = run_report(tolverm, longest, ["--report", "long.html"])
        with open(report, encoding="utf-8") as f:
            if f.read().count('<tr class="row') != 310:
                fail("the ten persons' report does not hold 31 rows a person")
        for paper in ("Letter", "A4"):
            pages = pdf_pages(longest, report, paper)
            if pages != 11:
                fail("ten persons of 31 rows print on %d %s pages, not 11" % (pages, paper))
            # A 9 pt font's digits stand about 8.4 pt high; 8.5 pt ones 7.9.
            height = year_table_text_height(pdf_pages.last)
            if height < 8.2:
                fail("the year table prints %.2f pt high on %s, smaller than 9 pt" % (height, paper))
        scrolled, window = scroll_width(longest, report, 420)
        if scrolled > window:
            fail("at 420 pixels wide the page scrolls to %d, past the window's %d" % (scrolled, window))

        png = os.path.join(directory, "demo.png")
        chromium(directory, demo, ["--hide-scrollbars", "--window-size=900,1000", "--screenshot=" + png])
        counts, box = chart_colours(png)
        thresholds = {"plan": 300, "lump": 100, "monthly": 50, "cost": 1000}
        for name, least in thresholds.items():
            if counts[name] < least:
                fail("the chart shows %d pixels of the %s colour, fewer than %d" % (counts[name], name, least))
        if box[2] - box[0] < 400 or box[3] - box[1] < 100:
            fail("the chart's lines and bars fill only the box %r" % (box,))
        if len(sys.argv) > 2:
            shutil.copyfile(png, sys.argv[2])
        print("report renders: demo 3 pages, ten persons 11 pages, Letter and A4; chart pixels %r in box %r; "
              "%d wide in a window of %d" % (counts, box, scrolled, window))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
