#!/usr/bin/python3
"""Converting a large XTF file with pellory against copying the same file with cp.

Makes an XTF file of about 500 MB under /tmp (two sonar channels of 16-bit samples per ping),
then times, in this one run, `cp` of the file and `pellory` converting it (standard output and
standard error to /dev/null), each the best of three runs after one warm-up read of the file, and
prints the ratio.
cp copies inside the kernel (copy_file_range); for scale the run also times `cat file > copy`,
a copy through user space as any converter makes it.

usage: pellory_vs_cp.py PELLORY [MEGABYTES]
"""
import os
import struct
import sys
import tempfile

import numpy as np

from timing import best_time

SAMPLES = 6000  # per channel


def header():
    h = bytearray(1024)
    h[0] = 123
    h[1] = 1
    h[10:14] = b"9.1\0"
    struct.pack_into("<HHH", h, 164, 3, 2, 0)
    for i, t in enumerate((1, 2)):
        at = 256 + 128 * i
        h[at] = t
        struct.pack_into("<HI", h, at + 6, 2, SAMPLES)
    return bytes(h)


def ping_template():
    size = 256 + 2 * (64 + 2 * SAMPLES)
    b = bytearray(size)
    struct.pack_into("<HBBH4xI", b, 0, 0xFACE, 0, 0, 2, size)
    struct.pack_into("<HBBBBBxH", b, 14, 2024, 3, 9, 14, 30, 0, 69)
    rng = np.random.default_rng(1)
    at = 256
    for ch in range(2):
        struct.pack_into("<H", b, at, ch)
        struct.pack_into("<f", b, at + 16, 0.12)
        struct.pack_into("<I", b, at + 42, SAMPLES)
        b[at + 64:at + 64 + 2 * SAMPLES] = rng.integers(-32768, 32768, SAMPLES).astype("<i2").tobytes()
        at += 64 + 2 * SAMPLES
    return b


def make_file(path, megabytes):
    ping = ping_template()
    pings = megabytes * 1_000_000 // len(ping)
    with open(path, "wb") as f:
        f.write(header())
        for p in range(1, pings + 1):
            struct.pack_into("<I", ping, 28, p)
            ping[20] = p % 60
            struct.pack_into("<dd", ping, 128, 45.5 + p * 1e-6, 12.25 + p * 1e-6)
            struct.pack_into("<dd", ping, 160, 45.5 + p * 1e-6, 12.25 + p * 1e-6)
            f.write(ping)
    return pings


def timed(cmd, out, **kw):
    return best_time(cmd, out, check=False, **kw)


def main():
    pellory = sys.argv[1]
    megabytes = int(sys.argv[2]) if len(sys.argv) > 2 else 500
    work = tempfile.mkdtemp(prefix="pellory-bench-", dir="/tmp")
    src = os.path.join(work, "big.xtf")
    pings = make_file(src, megabytes)
    size = os.path.getsize(src)
    with open(src, "rb") as f:  # warm the page cache for both
        while f.read(1 << 24):
            pass
    t_cp = timed(["cp", src, os.path.join(work, "copy.xtf")], os.path.join(work, "copy.xtf"))
    t_pellory = timed([pellory, src, os.path.join(work, "out.sgy")], os.path.join(work, "out.sgy"))
    # For scale: a copy through user space (read and write), as pellory must do.
    t_cat = timed(["cat", src], os.path.join(work, "cat.xtf"), to_stdout=True)
    out_size = os.path.getsize(os.path.join(work, "out.sgy"))
    print(f"XTF file: {size / 1e6:.1f} MB, {pings} pings, {2 * pings} traces; SEG-Y output {out_size / 1e6:.1f} MB")
    print(f"cp      : {t_cp:.3f} s")
    print(f"pellory : {t_pellory:.3f} s")
    print(f"cat > f : {t_cat:.3f} s")
    print(f"ratio pellory / cp: {t_pellory / t_cp:.2f}")
    print(f"ratio pellory / cat: {t_pellory / t_cat:.2f}")
    for name in ("big.xtf", "copy.xtf", "cat.xtf", "out.sgy"):
        os.remove(os.path.join(work, name))
    os.rmdir(work)


if __name__ == "__main__":
    main()
