"""End-to-end checks of the sequence executor against segyio and numpy.

A SEG-Y file written by segyio is run through a sequence by exec_run_probe (read, window,
DO_PROCESS per shot, as the run does); the files the sequence writes are read back by segyio
and compared with numpy doing the same arithmetic.

usage: exec_oracle.py PROBE
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import segyio

PROBE = sys.argv[1]
FAILURES = []


def check(cond, what):
    if not cond:
        FAILURES.append(what)
        print("FAIL:", what)


def write_input(path, data, interval_us):
    spec = segyio.spec()
    spec.format = 5  # IEEE float: the samples reach the program exactly
    spec.samples = list(range(data.shape[1]))
    spec.tracecount = data.shape[0]
    with segyio.create(path, spec) as f:
        f.bin[segyio.BinField.Interval] = interval_us
        f.bin[segyio.BinField.Samples] = data.shape[1]
        for i, tr in enumerate(data):
            f.header[i] = {
                segyio.TraceField.TRACE_SAMPLE_COUNT: data.shape[1],
                segyio.TraceField.TRACE_SAMPLE_INTERVAL: interval_us,
                segyio.TraceField.FieldRecord: i + 1,
            }
            f.trace[i] = tr


def run(inp, *rows):
    p = subprocess.run([PROBE, inp, *rows], capture_output=True, text=True)
    if p.returncode != 0:
        FAILURES.append("probe failed: " + p.stderr)
    return p.stdout.splitlines()


def read_back(path):
    with segyio.open(path, ignore_geometry=True) as f:
        data = np.stack([np.asarray(t, dtype=np.float64) for t in f.trace])
        interval = f.bin[segyio.BinField.Interval]
        h0 = f.header[0]
        return data, interval, h0, f.format


def forward_mix(data, n):
    """Trace s becomes the mean of traces s .. s+n-1 that exist."""
    out = np.empty_like(data)
    for s in range(data.shape[0]):
        out[s] = data[s:s + n].mean(axis=0)
    return out


def main():
    rng = np.random.default_rng(7)
    ntr, ns, dt = 20, 480, 125  # 60 ms: the window is whole milliseconds
    data = np.round(rng.normal(0.0, 3000.0, size=(ntr, ns))).astype(np.float32)
    data[3, 10] = 90000.0  # beyond the 16-bit range: clipped by the format 3 writer
    with tempfile.TemporaryDirectory() as tmp:
        inp = os.path.join(tmp, "in.sgy")
        write_input(inp, data, dt)
        d = data.astype(np.float64)

        # TMXM 3 + WSEG: the forward mean of three traces, 16-bit samples truncated toward zero.
        out = os.path.join(tmp, "mix.sgy")
        log = run(inp, "1|TMXM|3|25||FALSE", "2|WSEG|%s|3|2" % out)
        got, interval, h0, fmt = read_back(out)
        want = np.trunc(np.clip(forward_mix(d, 3), -32768, 32768))
        check(got.shape == (ntr, ns), "mix: %s traces x samples" % (got.shape,))
        check(interval == dt and h0[segyio.TraceField.TRACE_SAMPLE_INTERVAL] == dt, "mix: interval")
        check(int(fmt) == 3, "mix: format %s" % fmt)
        check(np.array_equal(got, np.clip(want, -32768, 32767)), "mix: samples, max diff %g" %
              np.max(np.abs(got - np.clip(want, -32768, 32767))))
        check(("WSEG %swith NShot=1, Fmt=3, Unit=2" % out) in log, "mix: WSEG log line")
        check(sum(1 for l in log if l.startswith("WSEG ")) == 1, "mix: one WSEG line")

        # Two WSEG rows with different files write two files; the second sees the gain.
        a = os.path.join(tmp, "a.sgy")
        b = os.path.join(tmp, "b.sgy")
        run(inp, "1|WSEG|%s|5|1" % a, "2|LING|0.5", "3|WSEG|%s|5|1" % b)
        ga, _, _, _ = read_back(a)
        gb, _, _, _ = read_back(b)
        check(np.array_equal(ga, d), "two files: first is the input")
        check(np.array_equal(gb, np.clip(d * 0.5, -32768, 32768)), "two files: second has the gain")

        # RESM 2 + WSEG: half the samples at twice the interval, pair means.
        r = os.path.join(tmp, "r.sgy")
        run(inp, "1|RESM|2", "2|WSEG|%s|5|1" % r)
        gr, interval, h0, _ = read_back(r)
        want = (d[:, 0::2] + d[:, 1::2]) / 2.0
        check(gr.shape == (ntr, ns // 2), "resample: shape %s" % (gr.shape,))
        check(interval == 2 * dt, "resample: interval %d" % interval)
        check(np.allclose(gr, want.astype(np.float32), rtol=0, atol=0), "resample: samples")

        # HBFM 100 subtracts the mean of the shots the run processes (EndShot = traces + 1:
        # every trace, and no read past the last one).
        h = os.path.join(tmp, "h.sgy")
        run(inp, "1|HBFM||100", "2|WSEG|%s|5|1" % h)
        gh, _, _, _ = read_back(h)
        mean = d.sum(axis=0) / ntr
        check(np.allclose(gh, (d - mean).astype(np.float32), rtol=0, atol=1e-3), "hbfm: samples")

    # RSEG reads a second file through an object of its own: the main input goes on in order.
    with tempfile.TemporaryDirectory() as tmp:
        inp = os.path.join(tmp, "in.sgy")
        other = os.path.join(tmp, "other.sgy")
        second = np.round(rng.normal(0.0, 100.0, size=(ntr + 5, ns))).astype(np.float32)
        write_input(inp, data, dt)
        write_input(other, second, dt)
        o1 = os.path.join(tmp, "o1.sgy")
        o2 = os.path.join(tmp, "o2.sgy")
        run(inp, "1|WSEG|%s|5|1" % o1, "2|RSEG|%s" % other, "3|WSEG|%s|5|1" % o2)
        g1, _, _, _ = read_back(o1)
        g2, _, _, _ = read_back(o2)
        check(np.array_equal(g1, data.astype(np.float64)), "rseg: the main input is read in order")
        check(np.array_equal(g2, second[:ntr].astype(np.float64)), "rseg: the second file in order")

    if FAILURES:
        print("%d failure(s)" % len(FAILURES))
        sys.exit(1)
    print("ok")


main()
