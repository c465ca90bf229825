#!/usr/bin/python3
"""The section digitiser's round trip, checked with segyio, numpy and ImageMagick.

make PATH: a SEG-Y line of 120 traces, 1000 samples at 250 us, recording delay 12 ms, whose
samples vary along the trace and from trace to trace.
check SEGY BMP BND [LINE GAIN FULLRANGE START_MS]: every sample of every trace of SEGY equals 255 -
red of the BMP (as ImageMagick reads it) at the frame column of its shot and the frame row of its
sample. With the line that was drawn: off the frame's last row and column (drawn black), each such
sample is also the level palette 0 drew for the line's sample under that pixel, max(0, level),
the level being the sample times 10 / GAIN, truncated, clipped to half the full range, scaled to
255 and rounded half to even; picture row 50 + r shows window sample round(n r / rows).
"""
import subprocess
import sys

import numpy as np
import segyio


def make(path):
    ntr, ns, dt = 120, 1000, 250
    spec = segyio.spec()
    spec.format = 5
    spec.samples = np.arange(ns) * dt / 1000.0
    spec.tracecount = ntr
    t = np.arange(ns)
    with segyio.create(path, spec) as f:
        f.bin.update({segyio.BinField.Interval: dt, segyio.BinField.Samples: ns, segyio.BinField.Format: 5})
        for i in range(ntr):
            f.trace[i] = (30000 * np.sin(t / (7.0 + i % 13)) * np.cos(i / 9.0)).astype(np.float32)
            f.header[i] = {
                segyio.TraceField.TRACE_SEQUENCE_LINE: i + 1,
                segyio.TraceField.FieldRecord: i + 1,
                segyio.TraceField.TRACE_SAMPLE_COUNT: ns,
                segyio.TraceField.TRACE_SAMPLE_INTERVAL: dt,
                segyio.TraceField.DelayRecordingTime: 12,
            }


def red_of(bmp):
    size = subprocess.run(["identify", "-format", "%w %h", bmp], check=True, capture_output=True, text=True).stdout
    w, h = (int(v) for v in size.split())
    raw = subprocess.run(["convert", bmp, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype=np.uint8).reshape(h, w, 3)[:, :, 0].astype(np.int64)


def level(x, gain, fullrange):
    h = fullrange // 2
    v = np.clip(np.trunc(x * (10.0 / max(gain, 1))), -(fullrange // 2), h)
    return np.clip(np.rint(v / h * 255.0), -255, 255).astype(np.int64)


def check_levels(segy, line, bnd, gain, fullrange, start_ms):
    top, bottom, left, right, xmin, xmax, ymin, ymax = (int(v) for v in open(bnd).read().split())
    with segyio.open(line, ignore_geometry=True) as f:
        dt_ms = f.bin[segyio.BinField.Interval] / 1000.0
        raw = np.array([f.trace[i] for i in range(f.tracecount)], dtype=np.float64)
    rows = ymax - ymin                   # the profile's rows below its top row
    n = int(round((bottom - top) / dt_ms))  # window samples drawn
    first = int(np.rint(start_ms / dt_ms))  # raw samples before the window
    with segyio.open(segy, ignore_geometry=True) as f:
        for j in range(f.tracecount):
            col = xmin + 1 + j * (xmax - xmin) // (right - left)
            if col >= xmax:
                continue  # the frame's right edge
            got = f.trace[j].astype(np.int64)
            r = np.arange(1, rows)  # off the frame's last row
            k = np.clip(np.rint(n * r / rows).astype(np.int64), 0, n)
            want = np.maximum(0, level(raw[left - 1 + j, first + k - 1], gain, fullrange))
            want[k == 0] = 0
            if not np.array_equal(got[r - 1], want):
                i = int(np.argmax(got[r - 1] != want))
                raise SystemExit(f"trace {j} row {r[i]}: digitised {got[r[i] - 1]}, drawn level {want[i]}")


def check(segy, bmp, bnd):
    top, bottom, left, right, xmin, xmax, ymin, ymax = (int(v) for v in open(bnd).read().split())
    red = red_of(bmp)
    with segyio.open(segy, ignore_geometry=True) as f:
        assert f.tracecount == right - left, (f.tracecount, right - left)
        for j in range(f.tracecount):
            shot = left + j
            col = xmin + 1 + (shot - left) * (xmax - xmin) // (right - left)
            got = f.trace[j].astype(np.int64)
            want = 255 - red[ymin + 1: ymin + 1 + len(got), col]
            assert len(want) == len(got) == ymax - ymin, (len(want), len(got), ymax - ymin)
            if not np.array_equal(got, want):
                k = int(np.argmax(got != want))
                raise SystemExit(f"trace {j} (shot {shot}, column {col}) sample {k + 1}: {got[k]} != {want[k]}")
    print("ok")


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    else:
        check(sys.argv[2], sys.argv[3], sys.argv[4])
        if len(sys.argv) > 5:
            check_levels(sys.argv[2], sys.argv[5], sys.argv[4], int(sys.argv[6]), int(sys.argv[7]), float(sys.argv[8]))
            print("levels ok")
