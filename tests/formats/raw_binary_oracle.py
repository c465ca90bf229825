"""Oracle of the raw-binary reader: numpy writes shots of interleaved channels of 16-bit
little-endian samples; the program's reader (raw_binary_oracle_tool) reads one channel of every
shot as a run does, and numpy's own view of the file, shots x channels x samples, must give
the same traces."""
import os
import subprocess
import sys
import tempfile

import numpy as np

TOOL = sys.argv[1]
rng = np.random.default_rng(20261226)
failures = []

with tempfile.TemporaryDirectory() as d:
    for shots, channels, samples, want in [(7, 2, 300, 2), (5, 2, 300, 1), (3, 24, 17, 24), (40, 1, 1000, 1)]:
        data = rng.integers(-32768, 32768, size=(shots, channels, samples), dtype=np.int16)
        src = os.path.join(d, "in.bin")
        raw = data.astype("<i2").tobytes() + b"\x01"  # one trailing byte, not a whole shot
        with open(src, "wb") as f:
            f.write(raw)
        out = os.path.join(d, "out.f64")
        r = subprocess.run([TOOL, src, str(samples), str(channels), str(want), out],
                           check=True, capture_output=True, text=True)
        got_shots = int(r.stdout.split()[0])
        if got_shots != shots:
            failures.append(f"{shots}x{channels}x{samples}: SHOTNUM {got_shots}")
            continue
        got = np.fromfile(out, dtype="<f8").reshape(shots, samples)
        expect = np.frombuffer(raw[: shots * channels * samples * 2], dtype="<i2").reshape(shots, channels, samples)
        if not np.array_equal(got, expect[:, want - 1, :].astype(np.float64)):
            failures.append(f"{shots}x{channels}x{samples}: channel {want} differs")

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("raw binary: every case agrees with numpy")
