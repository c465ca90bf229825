"""Corvex against cp (and dd bs=1M) on a 1 GB SEG-Y file made under /tmp, all timings from one run:
-all -o (copy), -all -convert F (IEEE to IBM), -all -convert E (IBM to IEEE), and -add_xy with
N entries on N traces for N = 10,000 to 80,000 (the time per trace stays flat when it is linear). Each time is the best
of three runs in this one run of the script.

usage: corvex_vs_cp.py path/to/corvex [size_mb]"""
import os
import subprocess
import sys
import tempfile

import numpy as np

from timing import best_time

SAMPLES = 2000


def make_file(path, traces, samples, fmt=5):
    header = bytearray(3600)
    header[0:3200] = b"\x40" * 3200
    header[3212:3214] = (24).to_bytes(2, "big")
    header[3216:3218] = (250).to_bytes(2, "big")
    header[3220:3222] = samples.to_bytes(2, "big")
    header[3224:3226] = fmt.to_bytes(2, "big")
    rng = np.random.default_rng(1)
    with open(path, "wb") as f:
        f.write(bytes(header))
        chunk = 5000
        for start in range(0, traces, chunk):
            n = min(chunk, traces - start)
            block = np.zeros((n, 240 + 4 * samples), dtype=np.uint8)
            idx = np.arange(start, start + n, dtype=np.int64)
            ints = lambda v: v.astype(">i4").view(np.uint8).reshape(n, 4)
            block[:, 0:4] = ints(idx + 1)
            block[:, 4:8] = ints(idx + 1)
            block[:, 8:12] = ints(idx // 24 + 1)
            block[:, 12:16] = ints(idx % 24 + 1)
            block[:, 114:116] = np.full(n, samples, dtype=">i2").view(np.uint8).reshape(n, 2)
            data = (rng.standard_normal((n, samples)) * 1000).astype(">f4")
            block[:, 240:] = data.view(np.uint8).reshape(n, 4 * samples)
            f.write(block.tobytes())


def timed(cmd, out, **kw):
    return best_time(cmd, out, check=True, **kw)


def main():
    corvex = sys.argv[1]
    size_mb = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    tmp = tempfile.mkdtemp(prefix="corvex_bench_", dir="/tmp")
    src = os.path.join(tmp, "in.sgy")
    traces = size_mb * 1024 * 1024 // (240 + 4 * SAMPLES)
    make_file(src, traces, SAMPLES)
    size = os.path.getsize(src)
    out = os.path.join(tmp, "out.sgy")
    ibm = os.path.join(tmp, "ibm.sgy")
    subprocess.run(["cat", src], stdout=subprocess.DEVNULL, check=True)  # warm the page cache

    t_cp = timed(["cp", src, out], out)
    # dd with 1 MB blocks: a copy through user space by read and write.
    t_dd = timed(["dd", "if=" + src, "of=" + out, "bs=1M"], out)
    t_copy = timed([corvex, "-all", "-f", src, "-o", out], out)
    t_f = timed([corvex, "-all", "-f", src, "-o", ibm, "-convert", "F"], ibm)
    t_e = timed([corvex, "-all", "-f", ibm, "-o", out, "-convert", "E"], out)
    os.remove(out)
    os.remove(ibm)
    os.remove(src)

    print("file: %d traces of %d IEEE samples, %.0f MB" % (traces, SAMPLES, size / 1e6))
    print("cp                        %7.3f s   1.00x cp" % t_cp)
    print("dd bs=1M                  %7.3f s   %.2fx cp" % (t_dd, t_dd / t_cp))
    for label, t in (("corvex -all -o (copy)   ", t_copy), ("corvex -all -convert F  ", t_f),
                     ("corvex -all -convert E  ", t_e)):
        print("%s  %7.3f s   %.2fx cp   %.2fx dd" % (label, t, t / t_cp, t / t_dd))

    print("-add_xy, N entries on N traces of 1 sample:")
    base = None
    for n in (10000, 20000, 40000, 80000):
        path = os.path.join(tmp, "xy_%d.sgy" % n)
        make_file(path, n, 1)
        xy = os.path.join(tmp, "xy_%d.txt" % n)
        with open(xy, "w") as f:
            for i in range(n):
                f.write("%d %d %d %.2f %.2f meters\n" % (i // 24 + 1, i + 1, i % 24 + 1, 500000 + i * 0.5, 4800000 + i))
        t = timed([corvex, "-all", "-f", path, "-o", out, "-add_xy", xy + ",SOURCE"], out)
        per = t / n * 1e6
        base = base or per
        print("  N = %6d  %7.3f s  %6.2f us per trace  (%.2fx the per-trace time at 10,000)" % (n, t, per, per / base))
        os.remove(path)
        os.remove(xy)
        os.remove(out)
    os.rmdir(tmp)


if __name__ == "__main__":
    main()
