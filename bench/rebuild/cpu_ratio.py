#!/usr/bin/env python3
"""CPU time (user + sys) of the whole `pryn convert x.pdf x.html` process
against `pdftotext x.pdf x.txt`, run alternately on the same PDFs, as a user
runs them; prints the medians and their ratio. Start-up is shown apart
(`pryn --help`), since it is paid once per process whatever the PDF.

Usage: bench/rebuild/cpu_ratio.py [--build DIR] [--runs N] file.pdf ..."""
import argparse
import os
import statistics
import subprocess
import tempfile


def cpu_ms(command):
    process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    if status != 0:
        raise SystemExit("failed: " + " ".join(command))
    return (usage.ru_utime + usage.ru_stime) * 1000


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "..", "build"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("pdfs", nargs="+")
    options = parser.parse_args()
    pryn = os.path.join(options.build, "cli", "pryn")
    with tempfile.TemporaryDirectory() as work:
        html, text = os.path.join(work, "out.html"), os.path.join(work, "out.txt")
        print("%-16s %9s %11s %6s %14s   load" % ("pdf", "pryn ms", "pdftotext ms", "ratio", "pryn --help ms"))
        for pdf in options.pdfs:
            ours, theirs, start = [], [], []
            for _ in range(options.runs):
                ours.append(cpu_ms([pryn, "convert", pdf, html]))
                theirs.append(cpu_ms(["pdftotext", pdf, text]))
                start.append(cpu_ms([pryn, "--help"]))
            mine, other = statistics.median(ours), statistics.median(theirs)
            print("%-16s %9.0f %11.0f %6.2f %14.0f   %.1f" % (os.path.basename(pdf), mine, other, mine / other,
                                                           statistics.median(start), os.getloadavg()[0]))
    print("goal: ratio at most 1.5 (CPU time, medians of %d alternating runs)" % options.runs)


if __name__ == "__main__":
    main()
