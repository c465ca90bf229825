"""Runs the processing-routine benchmarks and times numpy/scipy doing the same arithmetic on
the same sizes (whole 2-D arrays of traces per call where numpy allows it), then prints the
ratios of one run: ratio = Tarvolin time / reference time (below 1.0: Tarvolin is faster).

usage: /usr/bin/python3 proc_compare.py <path of proc_routines_bench>
"""
import json
import subprocess
import sys
import time

import numpy as np
import scipy.linalg
import scipy.signal

BENCH = sys.argv[1]
N, TRACES = 4000, 64
rng = np.random.default_rng(1)
X = rng.uniform(-1000, 1000, (TRACES, N))


def per_trace(fn, repeats=5):
    best = float("inf")
    for _ in range(repeats):
        t0 = time.perf_counter()
        fn()
        best = min(best, time.perf_counter() - t0)
    return best / TRACES


def agc_numpy(x, lenwin):
    if lenwin % 2 == 0:
        lenwin += 1
    h = lenwin // 2
    a = np.abs(x)
    ampmed = a.sum(axis=1, keepdims=True) / x.shape[1]
    c = np.concatenate([np.zeros((x.shape[0], 1)), np.cumsum(a, axis=1)], axis=1)
    nz = np.concatenate([np.zeros((x.shape[0], 1)), np.cumsum(x != 0, axis=1)], axis=1)
    s = c[:, lenwin:] - c[:, :-lenwin]
    k = nz[:, lenwin:] - nz[:, :-lenwin]
    rms = np.divide(s, k, out=np.zeros_like(s), where=k > 0)
    scalar = np.divide(ampmed, rms, out=np.broadcast_to(ampmed, rms.shape).copy(), where=rms != 0)
    out = x.copy()
    out[:, h:x.shape[1] - h] *= scalar
    out[:, :h] *= scalar[:, :1]
    out[:, x.shape[1] - h:] *= scalar[:, -1:]
    return out


def decon_numpy(x, opd=64):
    numlag = opd + 1
    r = np.stack([np.einsum("ij,ij->i", x[:, k:], x[:, :N - k]) for k in range(numlag)], axis=1)
    rn = r / r[:, :1]
    rn[:, 0] = 1.01
    out = []
    for t in range(x.shape[0]):
        a = scipy.linalg.solve_toeplitz(rn[t, :opd], rn[t, 1:opd + 1])
        out.append(np.convolve(x[t], np.concatenate([[1.0], -a])))
    return out


TAPS = scipy.signal.firwin(129, [0.03, 0.5], pass_zero=False, window="hamming")[:128]
XPAD = np.concatenate([X, np.zeros((TRACES, 128))], axis=1)

reference = {
    "BM_AGC/250": per_trace(lambda: agc_numpy(X, 250)),
    "BM_AGC/2000": per_trace(lambda: agc_numpy(X, 2000)),
    "BM_FLTM/128": per_trace(lambda: scipy.signal.lfilter(TAPS, 1.0, XPAD, axis=1)),
    "BM_DECM/64": per_trace(lambda: decon_numpy(X)),
    "BM_FullLagAutocorr": per_trace(lambda: [np.correlate(x, x, "full") for x in X]),
    "BM_DECHIRP": per_trace(lambda: [x + (c - c.mean()) for x in X
                                      for c in [np.correlate(x, x, "full")[N - 1:]]]),
}

run = subprocess.run([BENCH, "--benchmark_format=json", "--benchmark_min_time=0.2"],
                     check=True, capture_output=True, text=True)
results = {b["name"]: b["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3}[b["time_unit"]]
           for b in json.loads(run.stdout)["benchmarks"]}

print("Transform against FFTW (complex, same length):")
for n in (1024, 2048, 4096, 8192, 16384):
    ours, fftw = results[f"BM_Transform/{n}"], results[f"BM_FFTW/{n}"]
    print(f"  N={n:6d}  tarvolin {ours * 1e6:9.2f} us  fftw {fftw * 1e6:9.2f} us  ratio {ours / fftw:5.2f}")
print(f"Routines on traces of {N} samples against numpy/scipy (per trace):")
for name, ref in reference.items():
    ours = results[name]
    print(f"  {name:20s} tarvolin {ours * 1e6:9.2f} us  numpy {ref * 1e6:9.2f} us  ratio {ours / ref:5.2f}")
chain = results["BM_Chain"]
print(f"AGC 250 + FILTER 128 + DECONVOLUTION 64 on {N} samples: {1.0 / chain:,.0f} traces per second")
