"""Oracle: the SEG-Y reader and writer against segyio.

1. segyio writes files in formats 1, 2, 3 and 5 with counts, intervals, times, coordinates and
   scalars in the trace headers; READ_SEGY (through segy_oracle_tool) must give the same samples
   and the position text "record year day hour minute second lat lon ".
2. WRITE_SEGY writes files in formats 1, 2, 3, 5 and 8; segyio must read the reel header, the
   trace header fields and the samples that the writer is meant to produce.
3. The outside fixture files that segyio reads give the same trace counts and samples.
Usage: segy_oracle.py <segy_oracle_tool>
"""
import math
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np
import segyio
from segyio import BinField, TraceField

TOOL = sys.argv[1]
FAILS = []


def check(cond, msg):
    if not cond:
        FAILS.append(msg)


def run_tool(*args):
    out = subprocess.run([TOOL, *map(str, args)], check=True, capture_output=True, text=True).stdout
    traces, errors, cur = [], [], None
    for line in out.splitlines():
        kind, _, rest = line.partition("\t") if "\t" in line else line.partition(" ")
        if kind == "E":
            errors.append(rest)
        elif kind == "T":
            ncamp, s_r, pos = rest.split("\t")
            cur = {"ncamp": int(ncamp), "s_r": float(s_r), "pos": pos}
            traces.append(cur)
        elif kind == "S":
            vals = np.array([float(v) for v in rest.split()], dtype=np.float64)
            if cur is None:
                traces.append({"samples": vals})
            else:
                cur["samples"] = vals
                cur = None
    return traces, errors


def close_ibm(a, b):
    a = np.asarray(a, dtype=np.float64)
    b = np.asarray(b, dtype=np.float64)
    return a.shape == b.shape and bool(np.all(np.abs(a - b) <= np.abs(b) * 2.0 ** -20 + 1e-30))


def fmt_pos(fr, y, d, h, mi, s, lat, lon):
    return f"{fr} {y} {d} {h} {mi} {s} {lat:.10f} {lon:.10f} "


def write_int16_by_hand(path, ns, dt, headers, datas):
    """Format-3 file laid out by the SEG-Y standard (this segyio writes 2-byte traces short)."""
    reel = bytearray(3600)
    struct.pack_into(">hhhh", reel, 3216, dt, 0, ns, 0)
    struct.pack_into(">h", reel, 3224, 3)
    out = bytearray(reel)
    for h, d in zip(headers, datas):
        th = bytearray(240)
        for k, v in h.items():
            off = int(k) - 1
            if off < 68 or 72 <= off < 88:
                struct.pack_into(">i", th, off, v)
            else:
                struct.pack_into(">h", th, off, v)
        out += th + d.astype(">i2").tobytes()
    with open(path, "wb") as f:
        f.write(out)


def segyio_written_files(tmp):
    rng = np.random.default_rng(3)
    for fmt in (1, 2, 3, 5):
        for units, scalar in ((2, -1000), (1, -100), (1, 10), (1, 0)):
            path = os.path.join(tmp, f"by_segyio_{fmt}_{units}_{scalar}.sgy")
            ns, ntr, dt = 37, 6, 125
            spec = segyio.spec()
            spec.format = fmt
            spec.samples = np.arange(ns) * dt / 1000.0
            spec.tracecount = ntr
            expected, headers, datas = [], [], []
            for t in range(ntr):
                if fmt in (2, 3):
                    data = rng.integers(-30000, 30000, ns).astype(np.int32 if fmt == 2 else np.int16)
                else:
                    data = (rng.standard_normal(ns) * 10.0 ** rng.integers(-8, 8)).astype(np.float32)
                sx, sy = int(rng.integers(-2 ** 30, 2 ** 30)), int(rng.integers(-2 ** 30, 2 ** 30))
                if t == 2:
                    sx = sy = 0  # no source position: the receiver's is used
                gx, gy = 12345 * (t + 1), -54321 * (t + 1)
                headers.append({
                    TraceField.TRACE_SEQUENCE_LINE: t + 1,
                    TraceField.FieldRecord: 500 + t,
                    TraceField.TRACE_SAMPLE_COUNT: ns,
                    TraceField.TRACE_SAMPLE_INTERVAL: dt,
                    TraceField.DelayRecordingTime: 40,
                    TraceField.YearDataRecorded: 2001 + t,
                    TraceField.DayOfYear: 200 + t,
                    TraceField.HourOfDay: t,
                    TraceField.MinuteOfHour: 10 + t,
                    TraceField.SecondOfMinute: 20 + t,
                    TraceField.SourceGroupScalar: scalar,
                    TraceField.CoordinateUnits: units,
                    TraceField.SourceX: sx,
                    TraceField.SourceY: sy,
                    TraceField.GroupX: gx,
                    TraceField.GroupY: gy,
                })
                datas.append(data)
                x, y = (sx, sy) if (sx, sy) != (0, 0) else (gx, gy)
                if scalar > 0:
                    x, y = x * scalar, y * scalar
                elif scalar < 0:
                    x, y = x / -scalar, y / -scalar
                if units == 2:
                    x, y = x / 3600.0, y / 3600.0
                expected.append((data, fmt_pos(500 + t, 2001 + t, 200 + t, t, 10 + t, 20 + t, y, x)))
            if fmt == 3:
                write_int16_by_hand(path, ns, dt, headers, datas)
            else:
                with segyio.create(path, spec) as f:
                    f.bin.update({BinField.Interval: dt, BinField.Samples: ns})
                    for t in range(ntr):
                        f.header[t] = headers[t]
                        f.trace[t] = datas[t]
            # segyio is the judge of the file itself.
            with segyio.open(path, ignore_geometry=True) as f:
                check(f.tracecount == ntr, f"{path}: segyio counts {f.tracecount}")
                for t in range(ntr):
                    check(np.array_equal(np.asarray(f.trace[t], dtype=np.float32), datas[t].astype(np.float32)),
                          f"{path}: segyio reads other samples")
                    for k, v in headers[t].items():
                        check(f.header[t][k] == v, f"{path}: segyio reads header {k} = {f.header[t][k]}")
            traces, errors = run_tool("read", path)
            name = os.path.basename(path)
            check(not [e for e in errors if "extended text header" not in e], f"{name}: errors {errors}")
            check(len(traces) == ntr, f"{name}: {len(traces)} traces")
            for t, (tr, (data, pos)) in enumerate(zip(traces, expected)):
                check(tr["ncamp"] == ns and tr["s_r"] == 8.0, f"{name} trace {t}: ncamp/s_r {tr['ncamp']} {tr['s_r']}")
                check(tr["pos"] == pos, f"{name} trace {t}: position {tr['pos']!r} != {pos!r}")
                if fmt == 1:
                    check(close_ibm(tr["samples"], data), f"{name} trace {t}: IBM samples differ")
                else:
                    check(np.array_equal(tr["samples"], data.astype(np.float64)), f"{name} trace {t}: samples differ")


def written_by_write_segy(tmp):
    cases = [  # format, munit, ntraces, nsamples, S_R, factor, expected interval
        (1, 2, 5, 400, 8.0, 1, 125),
        (2, 1, 4, 300, 1000.0 / 30.0, 1, 30),
        (3, 2, 4, 301, 8.0, 2, 250),
        (5, 0, 3, 256, 4.0, 1, 250),
        (8, 1, 2, 50, 10.0, 1, 100),
    ]
    for fmt, munit, ntr, ns, s_r, factor, interval in cases:
        path = os.path.join(tmp, f"by_write_segy_{fmt}.sgy")
        traces, errors = run_tool("write", path, fmt, munit, ntr, ns, repr(s_r), factor)
        name = os.path.basename(path)
        check(not [e for e in errors if "extended text header" not in e], f"{name}: errors {errors}")
        n = ns // factor
        with segyio.open(path, ignore_geometry=True) as f:
            b = f.bin
            for key, want in ((BinField.JobID, 1), (BinField.LineNumber, 1), (BinField.ReelNumber, 1),
                              (BinField.Traces, 1), (BinField.Samples, n), (BinField.Format, fmt),
                              (BinField.Interval, interval), (BinField.MeasurementSystem, munit)):
                check(b[key] == want, f"{name}: bin {key} = {b[key]}, want {want}")
            check(f.tracecount == ntr, f"{name}: {f.tracecount} traces")
            for t in range(min(ntr, f.tracecount)):
                sh = t + 1
                h = f.header[t]
                lat, lon = 44.5 + 0.001 * sh, -12.25 - 0.002 * sh
                if munit == 2:
                    x, y, sc, un = math.trunc(lon * 3600000), math.trunc(lat * 3600000), -1000, 2
                else:
                    x, y, sc, un = math.trunc(lon), math.trunc(lat), 1, 1
                want = {
                    TraceField.TRACE_SEQUENCE_LINE: 1, TraceField.TRACE_SEQUENCE_FILE: 1,
                    TraceField.FieldRecord: sh, TraceField.TraceNumber: 1,
                    TraceField.TRACE_SAMPLE_COUNT: n, TraceField.TRACE_SAMPLE_INTERVAL: interval,
                    TraceField.YearDataRecorded: 2020 + sh, TraceField.DayOfYear: 100 + sh,
                    TraceField.HourOfDay: sh % 24, TraceField.MinuteOfHour: sh % 60,
                    TraceField.SecondOfMinute: (sh * 7) % 60, TraceField.SourceGroupScalar: sc,
                    TraceField.CoordinateUnits: un, TraceField.SourceX: x, TraceField.SourceY: y,
                    TraceField.GroupX: x, TraceField.GroupY: y, TraceField.DelayRecordingTime: 0,
                }
                for key, v in want.items():
                    check(h[key] == v, f"{name} trace {t}: {key} = {h[key]}, want {v}")
                got = np.asarray(f.trace[t], dtype=np.float64)
                wrote = traces[t]["samples"]
                if fmt == 1:
                    ok = close_ibm(got, wrote)
                elif fmt == 5:
                    ok = np.array_equal(got, wrote.astype(np.float32).astype(np.float64))
                else:
                    lim = {2: 2 ** 31 - 1, 3: 32767, 8: 127}[fmt]
                    ok = np.array_equal(got, np.clip(np.trunc(wrote), -lim - 1, lim))
                check(ok, f"{name} trace {t}: samples differ")


def outside_fixtures():
    root = os.environ.get("TARVOLIN_FIXTURES", os.path.join(os.path.dirname(__file__), "../../../shared/fixtures"))
    seg = os.path.join(root, "segy")
    files = [("small.sgy", "big"), ("small-lsb.sgy", "little"), ("1x1.sgy", "big"), ("Mx1.sgy", "big"),
             ("tiny.sgy", "big"), ("shot-gather.sgy", "big"), ("delay-scalar.sgy", "big"),
             ("Format1msb.sgy", "big"), ("Format2msb.sgy", "big"), ("Format3msb.sgy", "big"),
             ("Format5msb.sgy", "big"), ("Format8msb.sgy", "big"), ("f3.sgy", "big"),
             ("Format1lsb.sgy", "little"), ("Format3lsb.sgy", "little"), ("Format5lsb.sgy", "little"),
             ("f3-lsb.sgy", "little"), ("multi-text.sgy", "big")]
    for name, endian in files:
        path = os.path.join(seg, name)
        traces, errors = run_tool("read", path)
        with segyio.open(path, ignore_geometry=True, endian=endian) as f:
            check(len(traces) == f.tracecount, f"{name}: {len(traces)} traces, segyio {f.tracecount}")
            ibm = f.format == 1 or int(f.bin[BinField.Format]) in (1, 256)
            for t in range(min(len(traces), f.tracecount)):
                ref = np.asarray(f.trace[t], dtype=np.float64)
                got = traces[t]["samples"]
                ok = close_ibm(got, ref) if ibm else np.array_equal(got, ref)
                check(ok, f"{name} trace {t}: samples differ")
                if not ok:
                    break
        check(not [e for e in errors if "extended text header" not in e], f"{name}: errors {errors}")
    # Cut copies of f3.sgy (trace headers 462 samples, reel header 75): segyio refuses them; their
    # whole traces are the first traces of the whole file.
    with segyio.open(os.path.join(seg, "f3.sgy"), ignore_geometry=True) as f, tempfile.TemporaryDirectory() as tmp:
        data = open(os.path.join(seg, "f3.sgy"), "rb").read()
        for cut, whole in ((42850, 100), (81599, 199), (164770, 413)):
            path = os.path.join(tmp, "cut%d.sgy" % cut)
            with open(path, "wb") as out:
                out.write(data[:cut])
            traces, errors = run_tool("read", path)
            check(len(traces) == whole, f"cut {cut}: {len(traces)} traces, want {whole}")
            for t in range(min(len(traces), whole)):
                if not np.array_equal(traces[t]["samples"], np.asarray(f.trace[t], dtype=np.float64)):
                    check(False, f"cut {cut} trace {t}: samples differ from segyio's")
                    break
            check(any("ends" in e and "trace %d" % (whole + 1) in e for e in errors), f"cut {cut}: {errors}")
    real = os.path.join(root, "segy-real")
    for name in sorted(os.listdir(real)):
        if name.endswith(".npy"):
            continue
        ref = np.load(os.path.join(real, name + ".npy"))[0].astype(np.float64)
        traces, errors = run_tool("read", os.path.join(real, name))
        check(bool(traces), f"{name}: no trace read ({errors})")
        if traces:
            got = traces[0]["samples"]
            check(close_ibm(got, ref), f"{name}: first trace differs from the reference samples")


with tempfile.TemporaryDirectory() as tmp:
    segyio_written_files(tmp)
    written_by_write_segy(tmp)
outside_fixtures()

for m in FAILS[:60]:
    print("FAIL:", m)
print(f"{len(FAILS)} failures")
sys.exit(1 if FAILS else 0)
