"""Corvex output checked against segyio: IBM encoding bit for bit, the other conversions,
the sample window and the record selection, all read back with segyio."""
import atexit
import os
import subprocess
import sys
import shutil
import tempfile

import numpy as np
import segyio

BIN = os.path.join(os.environ["TARVOLIN_BIN_DIR"], "corvex")
TRACES, SAMPLES, PER_RECORD = 60, 400, 12
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL:", what)


def corvex(*args):
    r = subprocess.run([BIN, *args], capture_output=True)
    check(r.returncode == 0, "corvex %s: status %d, %s" % (" ".join(args), r.returncode, r.stderr[-300:]))
    check(r.stderr.endswith(b"Normal completion.\n"), "corvex %s: no normal completion" % " ".join(args))
    return r


def make(path, fmt, data):
    spec = segyio.spec()
    spec.format = fmt
    spec.samples = list(range(data.shape[1]))
    spec.tracecount = data.shape[0]
    with segyio.create(path, spec) as f:
        f.bin.update({segyio.BinField.Traces: PER_RECORD, segyio.BinField.Interval: 250})
        for i in range(data.shape[0]):
            f.header[i] = {
                segyio.TraceField.TRACE_SEQUENCE_LINE: i + 1,
                segyio.TraceField.TRACE_SEQUENCE_FILE: i + 1,
                segyio.TraceField.FieldRecord: 100 + i // PER_RECORD,
                segyio.TraceField.TraceNumber: 1 + i % PER_RECORD,
                segyio.TraceField.TRACE_SAMPLE_COUNT: data.shape[1],
                segyio.TraceField.TRACE_SAMPLE_INTERVAL: 250,
            }
            f.trace[i] = data[i].copy()  # segyio may encode the buffer it is given in place


def read(path):
    with segyio.open(path, ignore_geometry=True) as f:
        return int(f.format), f.trace.raw[:], [f.header[i][segyio.TraceField.FieldRecord] for i in range(f.tracecount)]


def trace_bytes(path, samples, width):
    with open(path, "rb") as f:
        raw = f.read()[3600:]
    size = 240 + samples * width
    return [raw[i * size + 240:(i + 1) * size] for i in range(len(raw) // size)]


def main():
    rng = np.random.default_rng(7)
    data = (rng.standard_normal((TRACES, SAMPLES)) * 1000.0).astype(np.float32)
    data[0, :8] = [1.0, -1.0, 0.25, 100.0, -118.625, 3.0e38, 1.0e-30, 0.5]
    data[1, :] = rng.uniform(-30000, 30000, SAMPLES).astype(np.float32)
    data[data == 0] = 1.0  # keep signed zeros out: their IBM sign is a matter of taste
    tmp = tempfile.mkdtemp(prefix="corvex_oracle_")
    atexit.register(shutil.rmtree, tmp, ignore_errors=True)
    ieee = os.path.join(tmp, "ieee.sgy")
    make(ieee, 5, data)

    # -convert F: segyio's own IBM file of the same samples, byte for byte.
    ibm_ref = os.path.join(tmp, "ibm_ref.sgy")
    make(ibm_ref, 1, data)
    ibm = os.path.join(tmp, "ibm.sgy")
    corvex("-all", "-f", ieee, "-o", ibm, "-convert", "F")
    fmt, values, _ = read(ibm)
    check(fmt == 1, "-convert F format code %s" % fmt)
    check(trace_bytes(ibm, SAMPLES, 4) == trace_bytes(ibm_ref, SAMPLES, 4), "-convert F samples differ from segyio's IBM")
    ref_values = read(ibm_ref)[1]
    check(np.array_equal(values, ref_values), "-convert F read back differs")

    # -convert E from IBM: segyio's reading of the IBM samples.
    back = os.path.join(tmp, "back.sgy")
    corvex("-all", "-f", ibm_ref, "-o", back, "-convert", "E")
    fmt, values, _ = read(back)
    check(fmt == 5, "-convert E format code %s" % fmt)
    check(np.array_equal(values, ref_values), "-convert E values differ from segyio's IBM reading")

    # -convert I and S: truncated toward zero, saturated.
    for letter, code, lo, hi in (("I", 2, -2**31, 2**31 - 1), ("S", 3, -32768, 32767)):
        out = os.path.join(tmp, "int_%s.sgy" % letter)
        corvex("-all", "-f", ieee, "-o", out, "-convert", letter)
        fmt, values, _ = read(out)
        check(fmt == code, "-convert %s format code %s" % (letter, fmt))
        expect = np.clip(np.trunc(data.astype(np.float64)), lo, hi)
        check(np.array_equal(values.astype(np.float64), expect), "-convert %s values" % letter)

    # Sample window, read back with segyio.
    win = os.path.join(tmp, "win.sgy")
    corvex("-all", "-f", ieee, "-o", win, "-skip_nsamples", "10", "-only_nsamples", "100")
    with segyio.open(win, ignore_geometry=True) as f:
        check(len(f.samples) == 100, "window: %d samples" % len(f.samples))
        check(f.bin[segyio.BinField.Samples] == 100, "window: 3220")
        check(all(f.header[i][segyio.TraceField.TRACE_SAMPLE_COUNT] == 100 for i in range(f.tracecount)), "window: 114")
        got = f.trace.raw[:]
        check(np.array_equal(got, data[:, 10:110]), "window samples %s" % (np.argwhere(got != data[:, 10:110])[:5],))

    # Selection by record and trace number, with the pipe as input and output.
    sel = os.path.join(tmp, "sel.sgy")
    with open(ieee, "rb") as src, open(sel, "wb") as dst:
        r = subprocess.run([BIN, "-f", "-", "-o", "-", "-shot", "102", "103", "-trace", "3", "5"], stdin=src, stdout=dst,
                           stderr=subprocess.PIPE)
    check(r.returncode == 0, "pipe selection status")
    fmt, values, records = read(sel)
    expect_idx = [i for i in range(TRACES) if 102 <= 100 + i // PER_RECORD <= 103 and 3 <= 1 + i % PER_RECORD <= 5]
    check(records == [100 + i // PER_RECORD for i in expect_idx], "selected records %s" % records)
    check(np.array_equal(values, data[expect_idx]), "selected samples")

    if failures:
        print("%d failures" % len(failures))
        return 1
    print("corvex agrees with segyio")
    return 0


if __name__ == "__main__":
    sys.exit(main())
