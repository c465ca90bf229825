"""Map benchmarks against outside tools, measured in one run; prints ratios (ours / theirs).

Makes, under /tmp/tarvolin_map_bench (or $MAP_BENCH_DIR), an 80,000-fix .NAV file, then times
  import: IMPORT_NAV into the grid and the stores against numpy.loadtxt of the same file;
  sample: the raster sampling of the built-in picture against `convert picture txt:`.
Usage: /usr/bin/python3 bench/map_compare.py <build>/bin/map_bench positioning/ui/resources/builtin_map.png
"""
import json
import os
import shutil
import subprocess
import sys
import timeit

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from timing import best_time  # noqa: E402

BENCH, PNG = sys.argv[1], os.path.abspath(sys.argv[2])
DIR = os.environ.get("MAP_BENCH_DIR", "/tmp/tarvolin_map_bench")
REPS = 3


def main():
    os.makedirs(DIR, exist_ok=True)
    try:
        nav = os.path.join(DIR, "fixes.NAV")
        rng = np.random.default_rng(7)
        lat = 42.0 + np.cumsum(rng.normal(0, 1e-5, 80000))
        lon = 12.0 + np.cumsum(rng.normal(0, 1e-5, 80000))
        with open(nav, "w") as f:
            for i in range(80000):
                f.write("%d 2026 360 %d %d %d %.8f %.8f\r\n" % (i + 1, (i // 3600) % 24, (i // 60) % 60, i % 60,
                                                              lat[i], lon[i]))
        t_loadtxt = min(timeit.repeat(lambda: np.loadtxt(nav), number=1, repeat=REPS))
        env = dict(os.environ, MAP_BENCH_NAV=nav, MAP_BENCH_PNG=PNG, MAP_BENCH_DIR=DIR)
        res = subprocess.run([BENCH, "--benchmark_format=json", "--benchmark_repetitions=3",
                              "--benchmark_report_aggregates_only=true"],
                             check=True, capture_output=True, text=True, env=env)
        runs = {b["name"]: b for b in json.loads(res.stdout)["benchmarks"]}
        t_import = runs["BM_ImportNav_min"]["real_time"] / 1e3 if "BM_ImportNav_min" in runs else \
            runs["BM_ImportNav_mean"]["real_time"] / 1e3
        t_sample = runs["BM_SampleMap_mean"]["real_time"] / 1e3
        resets = runs["BM_ImportNav_mean"]["resets_per_import"]
        t_convert = best_time(["convert", PNG, "txt:" + os.path.join(DIR, "convert.txt")],
                              os.path.join(DIR, "convert.out"))
        print("import 80000 fixes: %.1f ms, numpy.loadtxt %.1f ms, ratio %.2f (grid resets per import %.0f)"
              % (t_import * 1e3, t_loadtxt * 1e3, t_import / t_loadtxt, resets))
        print("sample built-in picture: %.0f ms, convert txt: %.0f ms, ratio %.2f"
              % (t_sample * 1e3, t_convert * 1e3, t_sample / t_convert))
    finally:
        shutil.rmtree(DIR, ignore_errors=True)


if __name__ == "__main__":
    main()
