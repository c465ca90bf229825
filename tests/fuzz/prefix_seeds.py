#!/usr/bin/python3
"""Seeds for a fuzz target that reads an option byte before the file: each file of the given
folders, with option bytes 0, 1, ... in turn in front of it, written into the output folder.

usage: prefix_seeds.py <output folder> <number of option sets> <folder>...
"""
import os
import sys


def main():
    out, count, folders = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    files = sorted(os.path.join(d, n) for d in folders if os.path.isdir(d) for n in os.listdir(d))
    files = [f for f in files if os.path.isfile(f)]
    for i, path in enumerate(files):
        with open(path, "rb") as f:
            data = f.read()
        with open(os.path.join(out, "%03d_%s" % (i, os.path.basename(path))), "wb") as f:
            f.write(bytes([i % count]) + data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
