#!/usr/bin/env python3
"""PDF rebuild fidelity on the real-producer corpus (tests/fixtures/real-pdf):
per producer, word recall and precision against the source, reading-order
score and table cell-adjacency F1, ours (`pryn convert x.pdf x.html`, the
whole process) beside pdftotext's text.

Usage: bench/rebuild/fidelity.py [--build DIR] [--corpus DIR] [--json]

Words are compared lower-case, letters and digits only. Order: the share of
adjacent word pairs of the source that are adjacent, in order, in the output.
Tables: each non-empty cell is paired with its nearest non-empty neighbour to
the right and below; the pairs are compared as sets over the document."""
import argparse
import collections
import glob
import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def words(text):
    return [w for w in (re.sub(r"[^0-9a-z]", "", t) for t in text.lower().split()) if w]


class RebuiltHtml(html.parser.HTMLParser):
    """The text of a rebuilt document in order, and its tables as cell grids
    (a cell spanning n columns is followed by n - 1 empty cells)."""

    def __init__(self):
        super().__init__()
        self.text = []
        self.tables = []
        self._row = None
        self._cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables.append([])
        elif tag == "tr" and self.tables:
            self._row = []
            self.tables[-1].append(self._row)
        elif tag in ("td", "th") and self._row is not None:
            self._cell = []
            self._span = int(dict(attrs).get("colspan") or 1)
        elif tag in ("p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "br"):
            self.text.append("\n")

    def handle_endtag(self, tag):
        if tag in ("td", "th") and self._cell is not None:
            self._row.append(" ".join("".join(self._cell).split()))
            self._row.extend([""] * (self._span - 1))
            self._cell = None
        elif tag == "tr":
            self._row = None
        self.text.append(" ")

    def handle_data(self, data):
        self.text.append(data)
        if self._cell is not None:
            self._cell.append(data)


def relations(tables):
    pairs = set()
    for grid in tables:
        for r, row in enumerate(grid):
            for c, cell in enumerate(row):
                key = "".join(words(cell))
                if not key:
                    continue
                right = next(("".join(words(x)) for x in row[c + 1:] if words(x)), None)
                below = next(("".join(words(g[c])) for g in grid[r + 1:] if c < len(g) and words(g[c])), None)
                if right:
                    pairs.add((key, right, "right"))
                if below:
                    pairs.add((key, below, "below"))
    return pairs


def f1(truth, found):
    if not truth and not found:
        return 1.0
    hit = len(truth & found)
    precision = hit / len(found) if found else 0.0
    recall = hit / len(truth) if truth else 0.0
    return 2 * precision * recall / (precision + recall) if precision + recall else 0.0


def scores(truth_words, found_words):
    truth_count = collections.Counter(truth_words)
    found_count = collections.Counter(found_words)
    common = sum((truth_count & found_count).values())
    truth_pairs = list(zip(truth_words, truth_words[1:]))
    found_pairs = collections.Counter(zip(found_words, found_words[1:]))
    kept = sum((collections.Counter(truth_pairs) & found_pairs).values())
    return dict(recall=common / max(1, len(truth_words)), precision=common / max(1, len(found_words)),
                order=kept / max(1, len(truth_pairs)))


def measure(pryn, pdf, truth, work):
    name = os.path.basename(pdf)[:-4]
    out = os.path.join(work, name + ".html")
    subprocess.run([pryn, "convert", pdf, out], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    parsed = RebuiltHtml()
    with open(out, encoding="utf-8") as f:
        parsed.feed(f.read())
    source_words = words(" ".join(truth["text"]))
    ours = scores(source_words, words("".join(parsed.text)))
    ours["tables"] = f1(relations(truth["tables"]), relations(parsed.tables))
    text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], check=True, capture_output=True).stdout
    theirs = scores(source_words, words(text.decode("utf-8")))
    return name, ours, theirs


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("PRYN_BUILD_DIR", os.path.join(ROOT, "build")))
    parser.add_argument("--corpus", default=os.path.join(ROOT, "tests", "fixtures", "real-pdf"))
    parser.add_argument("--json", action="store_true", help="print the figures as JSON")
    args = parser.parse_args()
    pryn = os.path.join(args.build, "cli", "pryn")
    if not os.access(pryn, os.X_OK):
        sys.exit("build pryn first (ninja -C %s pryn)" % args.build)
    results = []
    with tempfile.TemporaryDirectory() as work:
        for truth_file in sorted(glob.glob(os.path.join(args.corpus, "*.truth.json"))):
            with open(truth_file, encoding="utf-8") as f:
                truth = json.load(f)
            results.append(measure(pryn, truth_file[:-len(".truth.json")] + ".pdf", truth, work))
    if args.json:
        print(json.dumps([dict(producer=n, ours=o, pdftotext=t) for n, o, t in results], indent=1))
        return
    print("%-12s %7s %7s %7s %7s | pdftotext %7s %7s %7s" % ("producer", "recall", "prec", "order", "tableF1",
                                                            "recall", "prec", "order"))
    for name, ours, theirs in results:
        print("%-12s %7.3f %7.3f %7.3f %7.3f | %17.3f %7.3f %7.3f" % (
            name, ours["recall"], ours["precision"], ours["order"], ours["tables"],
            theirs["recall"], theirs["precision"], theirs["order"]))
    print("goals: recall >= 0.99, order >= 0.97, table F1 >= 0.9 for every producer")


if __name__ == "__main__":
    main()
