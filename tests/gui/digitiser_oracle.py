#!/usr/bin/python3
"""The section digitiser's round trip, checked with segyio, numpy and ImageMagick.

make PATH: a SEG-Y line of 120 traces, 1000 samples at 250 us, recording delay 12 ms, whose
samples vary along the trace and from trace to trace.
check SEGY BMP BND: every sample of every trace of SEGY equals 255 - red of the BMP (as
ImageMagick reads it) at the frame column of its shot and the frame row of its sample.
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
