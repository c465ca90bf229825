#!/usr/bin/python3
"""Checks what the tool front ends' real runs wrote, with segyio and numpy.

xtf SEGY NPZ: the SEG-Y pellory wrote from sonar-int16.xtf holds 80 traces of 1500 samples at
40 us, port and starboard of each ping in turn, equal to the samples the XTF writer stored.
"""
import sys

import numpy as np
import segyio


def check_xtf(seg, npz):
    want = np.load(npz)
    with segyio.open(seg, ignore_geometry=True, endian="big") as f:
        assert f.tracecount == 80, f.tracecount
        assert len(f.samples) == 1500, len(f.samples)
        assert f.bin[segyio.BinField.Interval] == 40, f.bin[segyio.BinField.Interval]
        data = np.array([f.trace[i] for i in range(f.tracecount)])
    s0, s1 = want["s0"].astype(np.float64), want["s1"].astype(np.float64)
    np.testing.assert_array_equal(data[0::2], s0)
    np.testing.assert_array_equal(data[1::2], s1)


if __name__ == "__main__":
    if sys.argv[1] == "xtf":
        check_xtf(sys.argv[2], sys.argv[3])
    else:
        raise SystemExit("unknown check " + sys.argv[1])
    print("ok")
