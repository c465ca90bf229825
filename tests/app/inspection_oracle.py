"""The trace inspection against numpy and segyio.

usage: inspection_oracle.py PROBE

Series: the oscilloscope equals segyio's samples, the amplitude spectrum |fft| divided by the
largest of bins 1..N/2-1 and zero from N/2, the phase np.angle of the fft (modulo 2 pi) on the
live bins and zero beyond, the autocorrelation np.correlate(x, x, 'full')[n-1:]. Each bitmap
column paints the rows the series gives, end rows within +-1.
Header listing: all 71 lines against segyio's trace header, the sample count being the one
delivered and the coordinate-units line the header's unit code.
"""
import math
import struct
import os
import subprocess
import sys
import tempfile

import numpy as np
import segyio

PROBE = sys.argv[1]
FIX = os.environ["TARVOLIN_FIXTURES"]
FAILS = []

ROWS = [
    ('Trace Sequency Number within line ', ''),
    ('Trace Sequency Number within reel ', ''),
    ('Original field record number ', ''),
    ('Channel Number ', ''),
    ('Energy Source Power ', ''),
    ('CDP Ensemble Number ', ''),
    ('CDP Ensemble TN ', ''),
    ('Trace ID ', '  [1 = seismic, 6 = sweep]'),
    ('Vertical Stack ', ''),
    ('Horizontal Stack ', ''),
    ('Data use ', ' [1 = produc., 2 = test ]'),
    ('Source/Receiver Distance ', ''),
    ('Receiver Elevation ', ''),
    ('Surface Elevation at Source ', ''),
    ('Source Depth ', ''),
    ('Datum elevation at receiver group ', ''),
    ('Datum elevation at source ', ''),
    ('Water depth at source ', ''),
    ('Water depth at group ', ''),
    ('Scaler to be applied to all elevation and depths ', ''),
    ('Scaler to be applied to all coordinates ', ''),
    ('Source longitude ', ''),
    ('Source latitude ', ''),
    ('Group longitude ', ''),
    ('Group latitude ', ''),
    ('Coordinates units ', '(2 = seconds of arc)'),
    ('Weathering velocity ', ''),
    ('Subweathering velocity ', ''),
    ('Uphole_time_source ', ''),
    ('Uphole_time_group ', ''),
    ('Source Static Correction ', ''),
    ('Group Static Correction ', ''),
    ('Total Static Applied ', ''),
    ('Lag Time A ', ''),
    ('Lag Time B ', ''),
    ('Delay recording ', ''),
    ('Mute Time Start ', ''),
    ('Mute Time End ', ''),
    ('Number of Samples ', ''),
    ('Sample Interval ', ' (*microseconds*)'),
    ('Gain Type ', ''),
    ('Instrument Gain ', ''),
    ('Instrument early Gain ', '( db, Hardware gain)'),
    ('Correlated ', ' (1 = no, 2 = yes)'),
    ('Sweep Start Frequency ', ''),
    ('Sweep End Frequency ', ''),
    ('Sweep Length ', ' ms'),
    ('Sweep Type ', ''),
    ('Taper Length Start ', ' (*in ms*)'),
    ('Taper Length End  ', ' (*in ms*)'),
    ('Taper Type ', ''),
    ('Alias Filter Frequency ', ''),
    ('Alias Filter Slope ', ''),
    ('Notch Filter Frequency ', ''),
    ('Notch Filter Slope ', ''),
    ('Low-Cut Frequency ', ''),
    ('High-Cut Frequency ', ''),
    ('Low-Cut Slope ', ''),
    ('High-Cut Slope ', ''),
    ('Year ', ''),
    ('Day ', ''),
    ('Hour ', ''),
    ('Minute ', ''),
    ('Second ', ''),
    ('Time basis code ', ' (1=local)'),
    ('Trace weighting ', ''),
    ('Geo_gro_num_roll ', ''),
    ('Geo_gro_num_ftrace ', ''),
    ('Geo_gro_num_ltrace ', ''),
    ('Gap_size ', ''),
    ('Overtravel ', ''),]


def check(cond, what):
    if not cond:
        FAILS.append(what)


def probe(*args):
    out = subprocess.run([PROBE, *map(str, args)], capture_output=True, text=True)
    if out.returncode != 0:
        FAILS.append("probe %s failed: %s" % (args, out.stderr))
        return None
    return out.stdout


def parse_series(text):
    d, cols = {}, {}
    last = None
    for line in text.splitlines():
        key, *vals = line.split()
        if key == "cols":
            v = list(map(int, vals))
            cols[last] = list(zip(v[0::2], v[1::2]))
        elif key in ("n", "N", "D"):
            d[key] = int(vals[0])
        else:
            d[key] = np.array(list(map(float, vals)))
            last = key
    return d, cols


def spans(base, ends, H, first, last):
    """Rows [lo, hi) from base toward each end, end excluded, kept within first..last."""
    out = []
    for e in ends:
        lo, hi = (base, e) if e >= base else (e + 1, base + 1)
        lo, hi = max(lo, first), min(hi, last + 1)
        out.append((lo, hi) if hi > lo else (0, 0))
    return out


def tr(v, H):
    v = np.nan_to_num(v, nan=0.0)
    return np.trunc(np.clip(v, -4 * H, 4 * H)).astype(int)


def compare_columns(name, got, want, where, outlined=False):
    """outlined: the first and last columns are the bitmap's outline and tell nothing."""
    check(len(got) == len(want), "%s %s: %d columns, expected %d" % (where, name, len(got), len(want)))
    bad = 0
    pairs = list(zip(got, want))
    if outlined:
        pairs = pairs[1:-1]
    for (glo, ghi), (wlo, whi) in pairs:
        if (whi - wlo) <= 1 and (ghi - glo) <= 1:
            continue
        if abs(glo - wlo) > 1 or abs(ghi - whi) > 1:
            bad += 1
    check(bad == 0, "%s %s: %d columns off by more than one row" % (where, name, bad))


def series_case(path, shot, end_sweep, endian="big"):
    where = "%s shot %d" % (os.path.basename(path), shot)
    H = 130
    text = probe("series", path, shot, end_sweep, H)
    if text is None:
        return
    d, cols = parse_series(text)
    with segyio.open(path, ignore_geometry=True, endian=endian) as f:
        x = np.asarray(f.trace[shot - 1], dtype=float)
    n = len(x)
    N = 1 << max(0, math.ceil(math.log2(n))) if n > 1 else 1
    check(d["n"] == n, "%s: n %d, expected %d" % (where, d["n"], n))
    check(d["N"] == N, "%s: N %d, expected %d" % (where, d["N"], N))
    check(np.allclose(d["osc"], x, rtol=1e-6, atol=0), "%s: oscilloscope differs from segyio" % where)

    X = np.fft.fft(x, N)
    A = np.abs(X)
    amp = A / A[1:N // 2].max()
    amp[N // 2:] = 0.0
    check(np.allclose(d["amp"], amp, rtol=0, atol=1e-9 * amp.max()), "%s: amplitude spectrum" % where)
    live = np.arange(N) < n
    ph = np.where(live, np.angle(X), 0.0)
    strong = A > 1e-9 * A.max()
    diff = np.angle(np.exp(1j * (d["phase"] - ph)))
    check(np.all(np.abs(diff[strong]) < 1e-6), "%s: phase spectrum" % where)
    check(np.all(d["phase"][~live] == 0.0), "%s: phase beyond the live bins" % where)
    ac = np.correlate(x, x, "full")[n - 1:]
    check(np.allclose(d["auto"], ac, rtol=0, atol=1e-9 * np.abs(ac).max()), "%s: autocorrelation" % where)

    # Pictures from the independent series (the phase's Nyquist sign taken as delivered).
    D = abs(int(-32768 / 2)) + 32768 // 2
    check(d["D"] == D, "%s: oscilloscope scale" % where)
    mid = H // 2
    compare_columns("oscilloscope", cols["osc"], spans(mid, mid - tr(H * (x / D), H), H, 0, H - 1), where)
    mx = max(amp.max(), 0.0)
    compare_columns("amplitude", cols["amp"], spans(H, H - 2 * tr(H * (amp / mx), H), H, 1, H - 2), where,
                    True)
    p = d["phase"]
    s = abs(min(p.min(), 0.0)) + max(p.max(), 0.0)
    compare_columns("phase", cols["phase"], spans(mid, mid - tr((H // 2) * (p / s), H), H, 1, H - 2),
                    where, True)
    s = abs(min(ac.min(), 0.0)) + max(ac.max(), 0.0)
    compare_columns("autocorrelation", cols["auto"], spans(mid, mid - tr(H * (ac / s), H), H, 0, H - 1), where)


def header_case(path, shot, endian="big", written=None):
    """written: the header segyio wrote and its sample count, for a file segyio cannot reopen."""
    where = "%s shot %d" % (os.path.basename(path), shot)
    text = probe("header", path, shot)
    if text is None:
        return
    lines = text.split("\n")[:-1]
    if written:
        h, ns = written
    else:
        with segyio.open(path, ignore_geometry=True, endian=endian) as f:
            h = f.header[shot - 1]
            ns = len(f.samples)
    fields = sorted(int(k) for k in segyio.TraceField.enums() if int(k) < 181)
    check(len(fields) == 71, "segyio lists %d fields before byte 181" % len(fields))
    want = ["********************* SHOT HEADER ***************************"]
    for row, ((label, suffix), byte) in enumerate(zip(ROWS, fields), start=1):
        v = h[byte]
        if row == 39:
            v = ns
        want.append(label + str(v) + suffix)
    check(len(lines) == 72, "%s: %d lines, expected 72" % (where, len(lines)))
    for k, (g, w) in enumerate(zip(lines, want)):
        check(g == w, "%s line %d: %r, expected %r" % (where, k, g, w))


def extreme_file(path):
    """Every trace-header field at an extreme of its size, 40,000 samples. segyio writes the file
    but reads a binary-header count above 32767 as negative, so the written header is returned."""
    four = {1, 5, 9, 13, 17, 21, 25, 37, 41, 45, 49, 53, 57, 61, 65, 73, 77, 81, 85}
    spec = segyio.spec()
    spec.format = 5
    spec.samples = np.arange(40000)
    spec.tracecount = 1
    with segyio.create(path, spec) as f:
        f.bin.update({segyio.BinField.Interval: 1000, segyio.BinField.Samples: 40000, segyio.BinField.Format: 5})
        fields = sorted(int(k) for k in segyio.TraceField.enums() if int(k) < 181)
        hdr = {}
        for j, b in enumerate(fields):
            if b in four:
                hdr[b] = -2**31 if j % 2 == 0 else 2**31 - 1
            else:
                hdr[b] = -32768 if j % 2 == 0 else 32767
        hdr[115] = 40000
        hdr[117] = 1000
        f.header[0] = hdr
        f.trace[0] = np.linspace(-1, 1, 40000).astype(np.float32)
    # segyio 1.8 writes the water depth at source (bytes 61-64) as two bytes: put all four in.
    with open(path, "r+b") as raw:
        raw.seek(3600 + 60)
        raw.write(struct.pack(">i", hdr[61]))
    return hdr, 40000


def main():
    segy = os.path.join(FIX, "segy")
    f3 = os.path.join(segy, "f3.sgy")
    with tempfile.TemporaryDirectory(prefix="tarvolin_inspect_") as tmp:
        ld = os.path.join(tmp, "ld0042.sgy")
        os.symlink(os.path.join(FIX, "segy-real", "ld0042_file_00018.sgy_first_trace"), ld)
        for shot in (1, 200, 414):
            series_case(f3, shot, 300)
        series_case(ld, 1, 4100)
        header_case(f3, 1)
        header_case(f3, 414)
        lsb = os.path.join(tmp, "Format1lsb.sgy")
        os.symlink(os.path.join(segy, "Format1lsb.sgy"), lsb)
        header_case(lsb, 1, endian="little")
        series_case(lsb, 200, 300, endian="little")
        header_case(os.path.join(segy, "delay-scalar.sgy"), 1)
        header_case(ld, 1)
        ext = os.path.join(tmp, "extremes.sgy")
        header_case(ext, 1, written=extreme_file(ext))
    for f in FAILS:
        print("FAIL:", f)
    if FAILS:
        sys.exit(1)
    print("inspection matches numpy and segyio")


main()
