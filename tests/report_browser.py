#!/usr/bin/env python3
"""The plan report in a real browser.

Headless Chromium prints the demonstration report and a report of ten
persons of 31 rows to PDF, on Letter and on A4 paper: one page a person, the
family page and the page of how the figures are made, the year table's
figures at 9 pt at least and the chart's text at 7 pt at least, the what-if
left off. It also takes a screenshot of the demonstration report, in which
the chart's lines and bars must show in their colours, and lays both reports
out in windows 420, 800, 1280 and 1600 pixels wide: nothing may reach past
the window, no table may be cut in its box from 800 up, at 420 the person's
decision and every column of "Each person's figures" show without scrolling
sideways (the year table may scroll in its box, its first column kept in
view), and the chart's text stands 11 pixels high at least. Last, the
demonstration report is opened with what-if amounts in its address's
fragment, and the chances it shows must be the engine's own for the same
amounts on the same paths, as the helper WHATIF_CHANCES (a program built for
this test on the report's own analysis) works them out.

Usage: report_browser.py TOLVERM WHATIF_CHANCES [PNG_TO_KEEP]
"""
import html
import json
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


def word_heights(pdf, word):
    """The heights in points of every `word` on the first page."""
    text = subprocess.run(["pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"], capture_output=True, text=True,
                          timeout=60).stdout
    pattern = r'yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">' + re.escape(word) + "<"
    return [float(b) - float(a) for a, b in re.findall(pattern, text)]


def year_table_text_height(pdf):
    """The height in points of the first later year of the first page's year table ("2027–28")."""
    heights = word_heights(pdf, "2027\u201328")
    if not heights:
        fail("no year 2027\u201328 on the first page of " + pdf)
    return heights[0]


def chart_text_height(pdf):
    """The height in points of the chart's "Year" caption on the first page."""
    heights = word_heights(pdf, "Year")
    if not heights:
        fail("no chart caption Year on the first page of " + pdf)
    return min(heights)


def dump_dom(directory, url, width):
    profile = tempfile.mkdtemp(prefix="profile-", dir=directory)
    command = [browser(), "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile,
               "--window-size=%d,900" % width, "--dump-dom", url]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    run = subprocess.run(command, capture_output=True, text=True, timeout=180)
    return run.stdout, run.stderr


# Measures the page as laid out: how wide it scrolls, the boxes whose table
# is cut (scrolls inside them), what of the decision boxes and of "Each
# person's figures" reaches past the window, whether the year tables keep
# their first column in view, and the smallest chart text in pixels.
PROBE = """<script>(function () {
  var width = window.innerWidth, r = {width: width, scroll: document.documentElement.scrollWidth, cut: [],
    decision: [], totals: [], sticky: true, chart: 1e9};
  document.querySelectorAll("div.scroll").forEach(function (box) {
    if (box.scrollWidth > box.clientWidth + 1) {
      var table = box.querySelector("table");
      r.cut.push((table ? table.className : "box") + " " + box.scrollWidth + ">" + box.clientWidth);
    }
  });
  document.querySelectorAll("div.decision, div.decision *, table.totals, table.totals *").forEach(function (e) {
    var b = e.getBoundingClientRect();
    var list = e.closest("table.totals") ? r.totals : r.decision;
    if (b.right > width + 1 && b.width > 0) list.push(e.tagName + " " + Math.round(b.right));
  });
  var box = document.querySelector("table.totals").parentNode;
  if (box.scrollWidth > box.clientWidth + 1) r.totals.push("box " + box.scrollWidth + ">" + box.clientWidth);
  document.querySelectorAll("table.years td:first-child").forEach(function (c) {
    if (getComputedStyle(c).position !== "sticky") r.sticky = false;
  });
  document.querySelectorAll("figure.chart svg text").forEach(function (t) {
    var px = t.getScreenCTM().a * parseFloat(getComputedStyle(t).fontSize);
    r.chart = Math.min(r.chart, px);
  });
  document.body.setAttribute("data-probe", JSON.stringify(r));
})();</script></body>"""


def layout(directory, page, width):
    """What PROBE finds of the page laid out in a window `width` pixels wide."""
    with open(page, encoding="utf-8") as f:
        text = f.read()
    source = page[:-5] + "-probe.html"
    with open(source, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", PROBE))
    out, err = dump_dom(directory, "file://" + source, width)
    found = re.search(r'data-probe="([^"]*)"', out)
    if not found:
        fail("the page laid out %d wide told nothing\n%s" % (width, err[-2000:]))
    return json.loads(html.unescape(found.group(1)))


def check_layouts(directory, page, name):
    for width in (420, 800, 1280, 1600):
        r = layout(directory, page, width)
        where = "%s at %d pixels wide" % (name, width)
        if r["scroll"] > r["width"]:
            fail("%s scrolls to %d, past the window's %d" % (where, r["scroll"], r["width"]))
        if r["decision"]:
            fail("%s the decision reaches past the window: %r" % (where, r["decision"][:5]))
        if r["totals"]:
            fail("%s \"Each person's figures\" do not all show: %r" % (where, r["totals"][:5]))
        if not r["sticky"]:
            fail("%s a year table does not keep its first column in view" % where)
        if width >= 800 and r["cut"]:
            fail("%s tables are cut in their boxes: %r" % (where, r["cut"][:5]))
        if r["chart"] < 11:
            fail("%s the chart's text stands %.2f pixels high, less than 11" % (where, r["chart"]))


def check_what_if(directory, page, helper):
    """The page's what-if chances against the engine's for the same extras."""
    cases = [("p1-lump=25000&p1-month=100", [25000, 100, 0, 0]),
             ("p2-month=150", [0, 0, 0, 150]),
             ("p1-lump=7900&p2-lump=5600", [7900, 0, 5600, 0]),
             ("p1-lump=12000&p1-month=40&p2-lump=3000&p2-month=60", [12000, 40, 3000, 60]),
             ("", [0, 0, 0, 0]),
             # What the page can not read counts as nothing added.
             ("p1-lump=%&p1-month=50&p2-month=abc&p9-lump=5&x", [0, 50, 0, 0])]
    env = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH)
    for fragment, extras in cases:
        run = subprocess.run([helper] + [str(x) for x in extras], env=env, capture_output=True, text=True, timeout=120)
        if run.returncode != 0:
            fail("%s: status %d" % (helper, run.returncode))
        engine = {}
        for line in run.stdout.split("\n"):
            parts = line.split()
            if len(parts) == 3 and parts[0] == "person":
                engine["p%s-whatif-chance" % parts[1]] = float(parts[2])
            elif len(parts) == 2 and parts[0] == "family":
                engine["family-whatif-chance"] = float(parts[1])
        if len(engine) != 3:
            fail("%s told %r" % (helper, run.stdout))
        out, err = dump_dom(directory, "file://" + page + ("#" + fragment if fragment else ""), 1280)
        for ident, share in engine.items():
            found = re.search(r'<output id="%s" data-paid="(\d+)" data-paths="(\d+)">([^<]*)</output>' % ident, out)
            if not found:
                fail("#%s: no chance shown in %s\n%s" % (fragment, ident, err[-1000:]))
            paid, paths, text = int(found.group(1)), int(found.group(2)), found.group(3)
            if paid != round(share * paths):
                fail("#%s: %s shows %d of %d paths, the engine %.6f" % (fragment, ident, paid, paths, share))
            if text != "%d %%" % round(paid / paths * 100 + 1e-9):
                fail("#%s: %s reads %r for %d of %d" % (fragment, ident, text, paid, paths))
            if 'id="%s-whatif" hidden' % ident.split("-")[0] in out:
                fail("#%s: the what-if box of %s stays hidden with script" % (fragment, ident))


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
    if len(sys.argv) < 3:
        fail(__doc__)
    tolverm = os.path.abspath(sys.argv[1])
    helper = os.path.abspath(sys.argv[2])
    directory = tempfile.mkdtemp(prefix="report-browser-")
    try:
        demo = run_report(tolverm, directory, ["--report", "--demo", "demo.html"])
        for paper in ("Letter", "A4"):
            pages = pdf_pages(directory, demo, paper)
            if pages != 4:
                fail("the demonstration report prints on %d %s pages, not 2 persons, the family and the method"
                     % (pages, paper))
            # The what-if is for the screen alone.
            text = subprocess.run(["pdftotext", pdf_pages.last, "-"], capture_output=True, text=True,
                                  timeout=60).stdout
            if "Extra lump sum now" in text:
                fail("the what-if prints on %s" % paper)

        longest = os.path.join(directory, "long")
        os.mkdir(longest)
        write_long_plans(longest, 10)
        report = run_report(tolverm, longest, ["--report", "long.html"])
        with open(report, encoding="utf-8") as f:
            if f.read().count('<tr class="row') != 310:
                fail("the ten persons' report does not hold 31 rows a person")
        heights = {}
        for paper in ("Letter", "A4"):
            pages = pdf_pages(longest, report, paper)
            if pages != 12:
                fail("ten persons of 31 rows print on %d %s pages, not 12" % (pages, paper))
            # A 9 pt font's digits stand about 8.4 pt high; 8.5 pt ones 7.9.
            height = year_table_text_height(pdf_pages.last)
            if height < 8.2:
                fail("the year table prints %.2f pt high on %s, smaller than 9 pt" % (height, paper))
            # The chart's text measured against the year table's 9 pt: at least 7 pt.
            chart = chart_text_height(pdf_pages.last) / height * 9
            if chart < 7:
                fail("the chart's text prints at %.2f pt on %s, smaller than 7 pt" % (chart, paper))
            heights[paper] = "%.2f and %.2f" % (height, chart)
        check_layouts(longest, report, "the ten persons' report")
        check_layouts(directory, demo, "the demonstration report")
        check_what_if(directory, demo, helper)

        png = os.path.join(directory, "demo.png")
        chromium(directory, demo, ["--hide-scrollbars", "--window-size=900,1000", "--screenshot=" + png])
        counts, box = chart_colours(png)
        thresholds = {"plan": 300, "lump": 100, "monthly": 50, "cost": 1000}
        for name, least in thresholds.items():
            if counts[name] < least:
                fail("the chart shows %d pixels of the %s colour, fewer than %d" % (counts[name], name, least))
        if box[2] - box[0] < 400 or box[3] - box[1] < 100:
            fail("the chart's lines and bars fill only the box %r" % (box,))
        if len(sys.argv) > 3:
            shutil.copyfile(png, sys.argv[3])
        print("report renders: demo 4 pages, ten persons 12 pages on Letter and A4 (year table and chart text "
              "%r); chart pixels %r in box %r; laid out 420 to 1600 pixels wide; what-if chances the engine's"
              % (heights, counts, box))
    finally:
        shutil.rmtree(directory, ignore_errors=True)


if __name__ == "__main__":
    main()
