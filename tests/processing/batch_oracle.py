#!/usr/bin/python3
"""The batch tools against segyio and numpy.

    batch_oracle.py slice  PROBE MAKE_DEMO_LINE   time slices over f3.sgy and four re-encodings of it
    batch_oracle.py bottom PROBE MAKE_DEMO_LINE   bottom detection on a line segyio writes at 125 us, and on f3.sgy
    batch_oracle.py demo   PROBE MAKE_DEMO_LINE   bottom detection on the demo line against its generator
"""
import math
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
import segyio

FIX = os.path.join(os.environ.get("TARVOLIN_FIXTURES", os.path.join(os.path.dirname(__file__), "../../../shared/fixtures")), "segy")
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)
        print("FAIL:", what)


def probe(*args):
    r = subprocess.run([PROBE] + [str(a) for a in args], capture_output=True, text=True)
    if r.returncode != 0:
        print(r.stderr)
    check(r.returncode == 0, "probe %s ended with %d" % (args[0], r.returncode))
    return r.stdout.splitlines()


def read_lines(path):
    with open(path, "rb") as f:
        data = f.read().decode()
    check(data == "" or data.endswith("\r\n"), path + " ends with CR LF")
    check("\n" not in data.replace("\r\n", ""), path + " has only CR LF line ends")
    return data.split("\r\n")[:-1] if data else []


def positions(f):
    """(lon, lat) per trace as the trace headers give them: source, else receiver; scalar, arc-seconds."""
    out = []
    for h in f.header:
        s = h[segyio.TraceField.SourceGroupScalar]
        arcsec = h[segyio.TraceField.CoordinateUnits] == 2

        def scale(raw):
            v = float(raw)
            if s > 0:
                v *= s
            if s < 0:
                v /= -s
            return v / 3600.0 if arcsec else v

        x, y = h[segyio.TraceField.SourceX], h[segyio.TraceField.SourceY]
        if x == 0 and y == 0:
            x, y = h[segyio.TraceField.GroupX], h[segyio.TraceField.GroupY]
        out.append((scale(x), scale(y)))
    return out


def mean_abs(x):
    v = [abs(float(a)) if math.isfinite(float(a)) else 0.0 for a in x]
    return sum(v) / len(v)


def curve_time(k, s_r):
    """The smallest hundredth (thousandth from 100 samples per ms) that truncates back to k."""
    dec = 3 if s_r >= 100 else 2
    c = max(0, int(k * 10 ** dec / s_r) - 3)
    while int(float("%.*f" % (dec, c / 10 ** dec)) * s_r) < k:
        c += 1
    return "%.*f" % (dec, c / 10 ** dec)


# --- time slices ---------------------------------------------------------------------------------

def slice_group():
    names = ["f3.sgy", "Format1msb.sgy", "text.sgy", "Format2msb.sgy", "Format3lsb.sgy", "Format6msb.sgy", "Format5lsb.sgy"]
    with tempfile.TemporaryDirectory() as tmp:
        for level, avg in ((30, 3), (73, 5)):
            out = os.path.join(tmp, "Slice.txt")
            memo = probe("slice", out, level, avg, *[os.path.join(FIX, n) for n in names])
            got = read_lines(out)
            want = []
            for n in names:
                if n in ("text.sgy", "Format6msb.sgy"):
                    check(memo.count(n + ": no trace can be read; the file is skipped.") == 1, "memo line of " + n)
                    continue
                with segyio.open(os.path.join(FIX, n), ignore_geometry=True, endian="little" if "lsb" in n else "big") as f:
                    pos = positions(f)
                    for j in range(f.tracecount):
                        tr = f.trace[j].astype(np.float64)
                        part = tr[level:level + avg]
                        if len(part) == 0:
                            continue
                        lon, lat = pos[j]
                        want.append("%d %.8f %.8f %.4f %s" % (j + 1, lon, lat, mean_abs(part), n))
            check(len(got) == 2070, "2070 slice lines at %d/%d, got %d" % (level, avg, len(got)))
            check(len(got) == len(want), "as many lines as segyio at %d/%d" % (level, avg))
            bad = [(g, w) for g, w in zip(got, want) if g != w]
            check(not bad, "slice lines at %d/%d equal segyio's; first differences %s" % (level, avg, bad[:3]))
            check(memo.count("414 414") == 5, "five '414 414' memo lines")
            check(memo[-1] == "Processing Done", "the memo ends with Processing Done")
            # The first file's positions are SourceX / 10 and SourceY / 10.
            with segyio.open(os.path.join(FIX, "f3.sgy"), ignore_geometry=True) as f:
                h = f.header[0]
                check(got[0].split()[1] == "%.8f" % (h[segyio.TraceField.SourceX] / 10), "longitude of trace 1")
                check(got[0].split()[2] == "%.8f" % (h[segyio.TraceField.SourceY] / 10), "latitude of trace 1")


# --- bottom detection ----------------------------------------------------------------------------

def expected_bottom(path, twt, th, neg, avg, maxdpt, fullrange=32768):
    """The .MUT and .REF lines and the number of failures, from segyio's samples."""
    thr = (fullrange // 2) * th / 100.0
    if neg:
        thr = -thr
    limit = float(np.float32(maxdpt) / np.float32(0.75))
    mut, ref, failed, ks = [], [], 0, {}
    with segyio.open(path, ignore_geometry=True) as f:
        s_r = 1000.0 / f.bin[segyio.BinField.Interval]
        pos = positions(f)
        for s in range(1, f.tracecount + 1):
            x = f.trace[s - 1].astype(np.float64)
            ok = np.isfinite(x) & ((x <= thr) if neg else (x >= thr))
            ok[: min(twt, len(x))] = False
            hits = np.nonzero(ok)[0]
            if len(hits) == 0 or (hits[0] + 1) / s_r >= limit:
                failed += 1
                continue
            k = int(hits[0]) + 1
            a = mean_abs(x[k - 1:min(k - 1 + avg, len(x))])
            t = curve_time(k, s_r)
            lon, lat = pos[s - 1]
            ks[s] = k
            mut.append("%d %s" % (s, t))
            ref.append("%d 0 0 0 0 0 %.8f %.8f %s %.4f" % (s, lat, lon, t, a))
    return mut, ref, failed, ks


def run_bottom(tmp, path, twt, th, neg, avg, maxdpt):
    work = os.path.join(tmp, "work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    memo = probe("bottom", work, twt, th, 1 if neg else 0, avg, maxdpt, path)
    stem = os.path.splitext(os.path.basename(path))[0]
    mut_path = os.path.join(work, "DGT-MUT", stem + ".MUT")
    return memo, mut_path, read_lines(mut_path), read_lines(os.path.join(work, "REF", stem + ".REF"))


def write_125us_line(path):
    """1200 samples at 125 us: a bottom per trace, and traces without one, past the depth limit, at the
    last sample, negative before positive, NaN before the bottom."""
    rng = np.random.default_rng(7)
    n, ns = 260, 1200
    data = rng.uniform(-3000, 3000, size=(n, ns)).astype(np.float32)
    bottoms = {}
    for i in range(n):
        k = 300 + int(250 * math.sin(i / 23.0)) + (i * 7) % 13  # 1-based sample of the bottom
        data[i, k - 1] = 9000 + (i % 5) * 1000
        data[i, k:k + 3] = [-4000, 2500, -1500]
        bottoms[i] = k
    data[10, 200:] = 100.0                      # no bottom after the start
    data[11, :] = 8191.0                        # just below the threshold everywhere
    data[12, 200:] = 0.0
    data[12, 1150] = 9000                       # 143.9 ms: past MaxDepth 100 (133.3 ms)
    data[13, 200:] = 0.0
    data[13, ns - 1] = 8192                     # the last sample
    data[14, 499] = -9000                       # a trough before the bottom
    data[15, 399] = np.nan                      # NaN before the bottom
    data[15, 400] = np.inf
    spec = segyio.spec()
    spec.format = 5
    spec.samples = [0.125 * i for i in range(ns)]
    spec.tracecount = n
    with segyio.create(path, spec) as f:
        f.bin.update({segyio.BinField.Interval: 125, segyio.BinField.Samples: ns})
        for i in range(n):
            f.header[i] = {
                segyio.TraceField.TRACE_SEQUENCE_LINE: i + 1,
                segyio.TraceField.FieldRecord: i + 1,
                segyio.TraceField.TRACE_SAMPLE_INTERVAL: 125,
                segyio.TraceField.TRACE_SAMPLE_COUNT: ns,
                segyio.TraceField.SourceGroupScalar: -100,
                segyio.TraceField.CoordinateUnits: 2,
                segyio.TraceField.SourceX: int(round((10.25 + 3e-5 * i) * 3600 * 100)),
                segyio.TraceField.SourceY: int(round((43.5 + 2e-5 * i) * 3600 * 100)),
            }
            f.trace[i] = data[i]


def bottom_group():
    with tempfile.TemporaryDirectory() as tmp:
        line = os.path.join(tmp, "line125.sgy")
        write_125us_line(line)
        for twt, th, neg, avg, maxdpt in ((100, 50, False, 5, 500), (100, 50, False, 100, 100), (100, 50, True, 3, 500)):
            what = "125 us line TWT %d Th %g neg %d AVG %d MAXDpt %d" % (twt, th, neg, avg, maxdpt)
            memo, mut_path, mut, ref = run_bottom(tmp, line, twt, th, neg, avg, maxdpt)
            wmut, wref, failed, ks = expected_bottom(line, twt, th, neg, avg, maxdpt)
            check(mut == wmut, what + ": .MUT equals the oracle's; first differences %s" % [(a, b) for a, b in zip(mut, wmut) if a != b][:3])
            check(ref == wref, what + ": .REF equals the oracle's; first differences %s" % [(a, b) for a, b in zip(ref, wref) if a != b][:3])
            check(memo.count("Detection Failed!!!!") == failed and failed >= 2, what + ": %d failures" % failed)
            check(memo[-1] == "File Completed", what + ": File Completed")
            progress = [m for m in memo if " 0 0 0 0 0 " in m]
            check(progress == [r for r in wref if int(r.split()[0]) % 100 == 0], what + ": every 100th line in the memo")
            # The curve loader gives back every detected sample.
            curve = {int(l.split()[0]): float(l.split()[1]) for l in probe("mute", mut_path, 260)}
            back = [s for s, k in ks.items() if int(curve[s] * 8.0) != k]
            check(ks and not back, what + ": curve rows find the detected samples again; not %s" % back[:5])

        # f3.sgy: TWTSpin 5, Th 25 against FULLRANGE 32768.
        f3 = os.path.join(FIX, "f3.sgy")
        memo, _, mut, ref = run_bottom(tmp, f3, 5, 25, False, 5, 500)
        wmut, wref, failed, _ = expected_bottom(f3, 5, 25, False, 5, 500)
        check(len(mut) == 370 and failed == 44, "f3: 370 lines and 44 failures, got %d and %d" % (len(mut), failed))
        check(mut == wmut and ref == wref, "f3: lines equal numpy's")
        check(memo.count("Detection Failed!!!!") == 44, "f3: 44 failure lines in the memo")


def demo_group():
    with tempfile.TemporaryDirectory() as tmp:
        demo = os.path.join(tmp, "demo_line.sgy")
        subprocess.run([MAKE_DEMO, demo], check=True, capture_output=True)
        memo, _, mut, ref = run_bottom(tmp, demo, 100, 50, False, 5, 500)
        check(len(mut) == 400 and len(ref) == 400, "demo: 400 lines, got %d" % len(mut))
        with segyio.open(demo, ignore_geometry=True) as f:
            s_r = 1000.0 / f.bin[segyio.BinField.Interval]
            for line in mut:
                s, t = int(line.split()[0]), float(line.split()[1])
                x = f.trace[s - 1]
                k = 100 + int(np.nonzero(x[100:] >= 8192)[0][0]) + 1
                bottom = 60 + 12 * math.sin(s / 55.0) + 4 * math.sin(s / 13.0)
                check(int(t * s_r) == k, "demo trace %d: sample %d is numpy's %d" % (s, int(t * s_r), k))
                check(bottom - 0.6 <= t <= bottom, "demo trace %d: %.2f ms within 0.6 ms before %.3f" % (s, t, bottom))
        check(memo.count("Detection Failed!!!!") == 0, "demo: no failure")


if __name__ == "__main__":
    group, PROBE, MAKE_DEMO = sys.argv[1], sys.argv[2], sys.argv[3]
    {"slice": slice_group, "bottom": bottom_group, "demo": demo_group}[group]()
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("all checks passed")
