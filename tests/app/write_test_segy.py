"""Writes a SEG-Y rev 1 file with segyio for the run and display tests.

usage: write_test_segy.py PATH TRACES SAMPLES INTERVAL_US PATTERN
PATTERN: "spike:K:V" sample K (counted from 1) is V, the others 0; "const:V" every sample V;
"trace:V" trace t (from 1) has V * t in every sample; "alt:V" odd traces V, even ones 0.
Each trace header holds its number, the time 2024 day 100 12:mm:ss (mm, ss from the trace
index) and the source position 10.25 + 0.001 i east, 43.5 + 0.001 i north (i from 0) in
arc-seconds with the scalar -100.
"""
import sys

import numpy as np
import segyio


def main():
    path, ntr, ns, dt, pattern = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), sys.argv[5]
    kind, *args = pattern.split(":")
    spec = segyio.spec()
    spec.format = 5
    spec.samples = np.arange(ns) * dt / 1000.0
    spec.tracecount = ntr
    with segyio.create(path, spec) as f:
        f.bin.update({segyio.BinField.Interval: dt, segyio.BinField.Samples: ns, segyio.BinField.Format: 5})
        for i in range(ntr):
            data = np.zeros(ns, dtype=np.float32)
            if kind == "spike":
                data[int(args[0]) - 1] = float(args[1])
            elif kind == "const":
                data[:] = float(args[0])
            elif kind == "trace":
                data[:] = float(args[0]) * (i + 1)
            elif kind == "alt":
                data[:] = float(args[0]) if i % 2 == 0 else 0.0
            f.trace[i] = data
            f.header[i] = {
                segyio.TraceField.TRACE_SEQUENCE_LINE: i + 1,
                segyio.TraceField.TRACE_SEQUENCE_FILE: i + 1,
                segyio.TraceField.FieldRecord: i + 1,
                segyio.TraceField.TRACE_SAMPLE_COUNT: ns,
                segyio.TraceField.TRACE_SAMPLE_INTERVAL: dt,
                segyio.TraceField.YearDataRecorded: 2024,
                segyio.TraceField.DayOfYear: 100,
                segyio.TraceField.HourOfDay: 12,
                segyio.TraceField.MinuteOfHour: (i // 60) % 60,
                segyio.TraceField.SecondOfMinute: i % 60,
                segyio.TraceField.CoordinateUnits: 2,
                segyio.TraceField.SourceGroupScalar: -100,
                segyio.TraceField.SourceX: int(round((10.25 + 0.001 * i) * 360000)),
                segyio.TraceField.SourceY: int(round((43.5 + 0.001 * i) * 360000)),
            }


if __name__ == "__main__":
    main()
