"""ASCII trace table against numpy.loadtxt, measured in one run; prints the ratio (ours / numpy).

Makes /tmp/tarvolin_ascii_bench.txt: 4000 lines (samples) of 1000 numbers (traces), then times
one numpy.loadtxt of it (best of 3) and ascii_table_bench (OPEN_ASCII and READ_ASCII of all
1000 columns, best of 3).
Usage: /usr/bin/python3 bench/ascii_compare.py <build>/bin/ascii_table_bench
"""
import json
import os
import subprocess
import sys
import time

import numpy as np

BENCH = sys.argv[1]
PATH = "/tmp/tarvolin_ascii_bench.txt"
ROWS, COLS = 4000, 1000

rng = np.random.default_rng(1)
np.savetxt(PATH, rng.normal(0, 1000, size=(ROWS, COLS)), fmt="%.6f")
try:
    best = None
    for _ in range(3):
        t0 = time.perf_counter()
        a = np.loadtxt(PATH)
        t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    assert a.shape == (ROWS, COLS)
    env = dict(os.environ, ASCII_BENCH_FILE=PATH)
    out = subprocess.run([BENCH, "--benchmark_format=json"], env=env, check=True, capture_output=True, text=True)
    runs = [b for b in json.loads(out.stdout)["benchmarks"] if b.get("run_type") == "iteration"]
    ours = min(b["real_time"] for b in runs) / 1000.0  # ms per iteration -> s
    print(f"numpy.loadtxt {best:.3f} s, OPEN_ASCII + READ_ASCII of {COLS} columns {ours:.3f} s")
    print(f"ratio ours / numpy.loadtxt: {ours / best:.2f}")
finally:
    os.remove(PATH)
