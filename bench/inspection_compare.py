"""Times the four-instrument refresh of a 32,766-sample trace against numpy computing the same
two transforms on it, np.correlate(x, x, 'full') + np.fft.fft(x, 32768), and prints the ratio of
one run: ratio = Tarvolin time / numpy time (below 1.0: Tarvolin is faster).

usage: /usr/bin/python3 inspection_compare.py <path of inspection_bench>
"""
import json
import subprocess
import sys
import time

import numpy as np

BENCH = sys.argv[1]
N = 32766
rng = np.random.default_rng(1)
x = rng.uniform(-8000, 8000, N)

best = float("inf")
for _ in range(5):
    t0 = time.perf_counter()
    np.correlate(x, x, "full")
    np.fft.fft(x, 32768)
    best = min(best, time.perf_counter() - t0)

out = subprocess.run([BENCH, "--benchmark_format=json", "--benchmark_filter=/32766"], check=True,
                     capture_output=True, text=True).stdout
run = json.loads(out)["benchmarks"][0]
ours = run["real_time"] / 1000.0  # ms
print("four-instrument refresh, 32,766 samples: %.1f ms, numpy correlate + fft: %.1f ms, ratio %.2f"
      % (ours * 1000, best * 1000, ours / best))
print("allocations per refresh: %d" % run["allocs"])
