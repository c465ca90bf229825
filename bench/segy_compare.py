"""SEG-Y benchmarks against segyio, measured in one run; prints ratios (ours / segyio).

Makes, under /tmp/tarvolin_segy_bench (or $SEGY_BENCH_DIR), a format-1 and a format-5 file of
16384 traces x 8000 samples (about 528 MB each) with segyio (timed: the writing reference),
and a 1 GB format-1 file for trace counting; reads every trace with segyio into numpy (timed),
then runs segy_bench (READ_SEGY + APPLY_TIME_WIN, WRITE_SEGY, trace counting) and prints:
  read format 1 / read format 5 / write format 1 / write format 5: ours / segyio
  count: trace counting time as a percentage of reading every trace of the same file
Usage: /usr/bin/python3 bench/segy_compare.py <build>/bin/segy_bench
"""
import json
import os
import shutil
import subprocess
import sys
import time

import numpy as np
import segyio
from segyio import BinField

BENCH = sys.argv[1]
DIR = os.environ.get("SEGY_BENCH_DIR", "/tmp/tarvolin_segy_bench")
NTR, NS, DT = 16384, 8000, 125
REPS = 3


def best(fn):
    times = []
    for _ in range(REPS):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def pool():
    i = np.arange(64 * NS, dtype=np.float64)
    return (1000.0 * np.sin(0.001 * i) + 0.25).astype(np.float32).reshape(64, NS)


def segyio_write(path, fmt, data):
    spec = segyio.spec()
    spec.format = fmt
    spec.samples = np.arange(NS) * DT / 1000.0
    spec.tracecount = NTR
    with segyio.create(path, spec) as f:
        f.bin.update({BinField.Interval: DT, BinField.Samples: NS})
        for i in range(NTR):
            f.trace[i] = data[i % 64]


def set_trace_headers(path, ntr):
    """Sample count and interval in every trace header (not timed)."""
    m = np.memmap(path, dtype=np.uint8, mode="r+", offset=3600, shape=(ntr, 240 + 4 * NS))
    m[:, 114:116] = np.frombuffer(np.array([NS], dtype=">u2").tobytes(), dtype=np.uint8)
    m[:, 116:118] = np.frombuffer(np.array([DT], dtype=">i2").tobytes(), dtype=np.uint8)
    m.flush()
    del m


def segyio_read(path):
    with segyio.open(path, ignore_geometry=True) as f:
        a = f.trace.raw[:]
    assert a.shape == (NTR, NS)
    return a


def main():
    os.makedirs(DIR, exist_ok=True)
    data = pool()
    f1, f5 = os.path.join(DIR, "f1.sgy"), os.path.join(DIR, "f5.sgy")
    w1 = best(lambda: segyio_write(f1, 1, data))
    w5 = best(lambda: segyio_write(f5, 5, data))
    set_trace_headers(f1, NTR)
    set_trace_headers(f5, NTR)
    count = os.path.join(DIR, "count.sgy")
    with open(count, "wb") as out, open(f1, "rb") as src:
        reel = src.read(3600)
        out.write(reel)
        body = src.read()
        out.write(body)
        out.write(body)
    segyio_read(f1)  # warm the page cache for both readers
    r1 = best(lambda: segyio_read(f1))
    r5 = best(lambda: segyio_read(f5))

    env = dict(os.environ, SEGY_BENCH_DIR=DIR, SEGY_BENCH_TRACES=str(NTR), SEGY_BENCH_SAMPLES=str(NS))
    out = subprocess.run([BENCH, "--benchmark_format=json"], env=env, check=True, capture_output=True, text=True)
    res = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        name = b["run_name"] if "run_name" in b else b["name"]
        name = name.split("/")[0]
        t = b["real_time"] / 1000.0  # ms -> s
        res[name] = min(res.get(name, t), t)

    print(f"files: {NTR} traces x {NS} samples ({os.path.getsize(f1) / 1e6:.0f} MB), count file "
          f"{os.path.getsize(count) / 1e9:.2f} GB; best of {REPS}")
    rows = [
        ("read format 1 (READ_SEGY + APPLY_TIME_WIN vs segyio into numpy)", res["BM_ReadFormat1"], r1),
        ("read format 5 (READ_SEGY + APPLY_TIME_WIN vs segyio into numpy)", res["BM_ReadFormat5"], r5),
        ("write format 1 (WRITE_SEGY vs segyio)", res["BM_WriteFormat1"], w1),
        ("write format 5 (WRITE_SEGY vs segyio)", res["BM_WriteFormat5"], w5),
    ]
    for label, ours, ref in rows:
        print(f"{label}: ours {ours:.3f} s, segyio {ref:.3f} s, ratio {ours / ref:.2f}")
    c, rc = res["BM_CountTraces"], res["BM_ReadCountFile"]
    print(f"count 1 GB file: {c * 1000:.2f} ms, reading it {rc:.3f} s: {100.0 * c / rc:.2f} % of reading")
    if os.environ.get("SEGY_BENCH_KEEP") != "1":
        shutil.rmtree(DIR, ignore_errors=True)


if __name__ == "__main__":
    main()
