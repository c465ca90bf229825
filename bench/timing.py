"""Timing of whole commands for the compare scripts of bench/."""
import os
import subprocess
import time


def best_time(cmd, out, to_stdout=False, reps=3, check=True):
    """Best of `reps` runs of cmd, each writing `out` anew (as its standard output when to_stdout)
    and starting with no dirty pages left by the one before, so that none pays for another's
    write-back."""
    best = None
    for _ in range(reps):
        if os.path.exists(out):
            os.remove(out)
        os.sync()
        with open(out if to_stdout else os.devnull, "wb") as stdout:
            t0 = time.perf_counter()
            subprocess.run(cmd, check=check, stdout=stdout, stderr=subprocess.DEVNULL)
            t = time.perf_counter() - t0
        best = t if best is None else min(best, t)
    return best
