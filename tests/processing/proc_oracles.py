"""Oracle checks of the processing routines against numpy and scipy.

usage: proc_oracles.py <group> <path of proc_oracle_probe>
Each group runs the probe on generated inputs and compares with an independent
computation; any mismatch prints the case and exits with status 1.
"""
import atexit
import os
import subprocess
import sys
import shutil
import tempfile

import numpy as np
import scipy.linalg
import scipy.signal

PROBE = sys.argv[2]
WORK = tempfile.mkdtemp(prefix="proc_oracle_")
atexit.register(shutil.rmtree, WORK, ignore_errors=True)
FAILURES = []


def probe(cmd, data, *args):
    src = os.path.join(WORK, "in.txt")
    dst = os.path.join(WORK, "out.txt")
    np.savetxt(src, np.asarray(data, dtype=float).ravel(), fmt="%.17g")
    subprocess.run([PROBE, cmd, src, dst] + [repr(a) for a in args], check=True)
    return np.loadtxt(dst, ndmin=1)


def check(name, got, want, rel=None, atol=None):
    got = np.asarray(got)
    want = np.asarray(want)
    if got.shape != want.shape:
        FAILURES.append(f"{name}: shape {got.shape} != {want.shape}")
        return
    err = np.max(np.abs(got - want)) if got.size else 0.0
    if rel is not None:
        scale = max(np.max(np.abs(want)) if want.size else 0.0, 1e-300)
        ok = err <= rel * scale
        what = f"relative {err / scale:.3g} > {rel}"
    else:
        ok = err <= atol
        what = f"absolute {err:.3g} > {atol}"
    if not ok:
        FAILURES.append(f"{name}: {what}")


rng = np.random.default_rng(20261221)


def group_fft():
    # The forward transform has the e^(+i...) kernel: N * ifft; the inverse is fft / N.
    for k in range(1, 15):
        n = 2 ** k
        x = rng.standard_normal(n) + 1j * rng.standard_normal(n)
        pairs = np.column_stack([x.real, x.imag])
        out = probe("fft", pairs).reshape(-1, 2)
        check(f"FFT {n}", out[:, 0] + 1j * out[:, 1], n * np.fft.ifft(x), rel=1e-12)
        out = probe("ifft", pairs).reshape(-1, 2)
        check(f"IFFT {n}", out[:, 0] + 1j * out[:, 1], np.fft.fft(x) / n, rel=1e-12)


def trace_transform(x):
    """The trace in a transform buffer: sample i (1-based) at index i mod N."""
    ncamp = len(x)
    n = 1
    while n < ncamp:
        n *= 2
    buf = np.zeros(n, dtype=complex)
    for i in range(1, ncamp + 1):
        buf[i % n] = x[i - 1]
    return n, buf


def group_spectra():
    for ncamp in (64, 100, 1000, 1024, 3000):
        x = rng.standard_normal(ncamp) * 100
        n = 1 << (ncamp - 1).bit_length()
        out = probe("spectrum", x).reshape(4, n)
        ref = np.fft.ifft(np.concatenate([x, np.zeros(n - ncamp)])) * n
        check(f"FFT_OLD {ncamp}", out[0] + 1j * out[1], ref, rel=1e-12)
        amp = np.abs(ref)
        amp[ncamp:] = 0
        half = n // 2
        ampmax = amp[1:half].max()
        want_amp = np.where(np.arange(1, n + 1) > half, 0.0, amp / ampmax)
        want_amp[ncamp:] = 0
        check(f"SPECTRUM amplitude {ncamp}", out[2], want_amp, atol=1e-12)
        phs = np.arctan2(-ref.imag, ref.real)
        phs[ncamp:] = 0
        # Where -Im is an exact zero the angle is 0 or pi, never -pi.
        phs = np.where((ref.imag == 0) & (ref.real < 0), np.pi, phs)
        # Compared as angles (a value near pi may come out near -pi on the other side).
        check(f"SPECTRUM phase {ncamp}", np.angle(np.exp(1j * (out[3] - phs))), np.zeros(n),
              atol=1e-9)
        if np.any(out[3] <= -np.pi) or np.any(out[3] > np.pi):
            FAILURES.append(f"SPECTRUM phase {ncamp}: outside (-pi, pi]")

    # ATAN2 against numpy's arctan2, with the sign of a zero ordinate ignored.
    pts = [(0.0, -1.0), (-0.0, -1.0), (-1.0, 0.0), (0.0, 0.0), (1.0, 0.0), (1.0, 1.0),
           (-1.0, -1.0), (1.0, -1.0), (-1.0, 1.0), (3.0, -4.0), (-0.0, 2.0), (1e-300, -1e300)]
    pts += [tuple(p) for p in rng.standard_normal((50, 2))]
    got = probe("atan2", pts)
    want = [np.pi if (a == 0 and b < 0) else np.arctan2(a, b) for a, b in pts]
    check("ATAN2", got, want, atol=1e-15)

    # FFT_NEW and FFT_FILTER, including traces of exactly 2^M samples (last sample at bin 0).
    for ncamp in (100, 1000, 1024, 3000, 4096):
        x = rng.standard_normal(ncamp) * 1000
        n, buf = trace_transform(x)
        spec = np.fft.ifft(buf) * n
        idx = np.arange(1, ncamp + 1) % n
        check(f"FFT_NEW {ncamp}", probe("fftnew", x),
              np.sqrt(np.abs(spec.real) + np.abs(spec.imag))[idx], rel=1e-12)
        for cut, lp in ((1, 1), (50, 1), (300, 1), (50, 0), (300, 0)):
            bins = np.arange(n)
            keep = (bins < cut) if lp else (bins > cut)
            keep[0] = True
            want = (np.fft.fft(spec * keep) / n).real[idx]
            check(f"FFT_FILTER {ncamp} cut {cut} lp {lp}", probe("fftfilter", x, cut, lp), want,
                  rel=1e-11)


def half_window(taper, L):
    d = np.abs(np.arange(L) - (L - 1) / 2)
    n = (L + 1) // 2
    if taper == 0:
        return scipy.signal.windows.hann(L + 2)[1:-1]
    if taper == 1:
        return scipy.signal.windows.hamming(L)
    if taper == 2:
        return np.cos(np.pi * d / (L - 1))
    if taper == 3:
        return scipy.signal.windows.triang(L)
    return np.ones(L)


def firwin_taps(length, taper, ftype, lcut, hcut, sr):
    L = length + 1 if length % 2 == 0 else length
    a = lcut / (sr * 1000.0)
    b = hcut / (sr * 1000.0)
    # firwin takes cut-offs relative to the Nyquist frequency (2 x cycles per sample).
    if ftype == 0:
        ideal = scipy.signal.firwin(L, [2 * a, 2 * b], pass_zero=False, window="boxcar", scale=False)
    elif ftype == 1:
        ideal = scipy.signal.firwin(L, 2 * b, window="boxcar", scale=False)
    elif ftype == 2:
        ideal = scipy.signal.firwin(L, 2 * a, pass_zero=False, window="boxcar", scale=False)
    else:
        ideal = scipy.signal.firwin(L, [2 * a, 2 * b], pass_zero=True, window="boxcar", scale=False)
    return ideal * half_window(taper, L)


def group_filters():
    designs = []
    for taper in (0, 1, 2, 3, 4):
        for ftype in (0, 1, 2, 3):
            for length in (33, 128, 129):
                designs.append((length, taper, ftype, 300.0, 5000.0, 20.0))
    designs.append((255, 1, 0, 2000.0, 6000.0, 48.0))
    for d in designs:
        check(f"FILTER_DESIGN {d}", probe("design", [0], *d), firwin_taps(*d), atol=1e-14)

    # FILTER = full convolution, first (length + 1) div 2 samples dropped over 1..NCAMP,
    # the unshifted convolution after NCAMP.
    for length in (128, 129, 32):
        for ftype in (0, 2):
            x = rng.standard_normal(2000) * 1000
            taps = firwin_taps(length, 1, ftype, 300.0, 5000.0, 20.0)[:length]
            full = np.convolve(x, taps)
            full = np.concatenate([full, np.zeros(len(x) + length - len(full))])
            phase = (length + 1) // 2
            want = full.copy()
            want[: len(x)] = full[phase: phase + len(x)]
            got = probe("filter", x, length, 1, ftype, 300.0, 5000.0, 20.0)
            check(f"FILTER convolve {length} type {ftype}", got, want, rel=1e-12)


def group_decon():
    for ncamp, opd, gap in ((1000, 64, 1), (1000, 128, 10), (500, 20, 3), (4000, 64, 1),
                            (300, 2000, 1), (200, 0, 0), (100, 64, 50)):
        x = rng.standard_normal(ncamp) * 500
        x = np.convolve(x, [1.0, -0.6, 0.3])[:ncamp]  # a coloured trace
        lenopd = 1024 if opd > 1024 else (128 if opd <= 1 else opd)
        lengap = 1 if (gap < 1 or lenopd + gap > ncamp) else gap
        numlag = lenopd + lengap
        r = np.correlate(x, x, "full")[ncamp - 1:]
        r = np.concatenate([r, np.zeros(max(0, numlag - len(r)))])[:numlag]
        rn = r / r[0]
        rn[0] = 1.01
        a = scipy.linalg.solve_toeplitz(rn[:lenopd], rn[lengap:lengap + lenopd])
        op = np.concatenate([[1.0], np.zeros(lengap - 1), -a])
        want = np.convolve(x, op)
        got = probe("decon", x, opd, gap, len(op))
        check(f"DECONVOLUTION n {ncamp} opd {opd} gap {gap}", got, want, rel=1e-9)

    for ncamp in (1, 2, 50, 1001):
        x = rng.standard_normal(ncamp)
        check(f"CROSSAUTO full lags {ncamp}", probe("autocorr", x),
              np.correlate(x, x, "full")[ncamp - 1:], rel=1e-13)
        c = np.correlate(x, x, "full")[ncamp - 1:]
        check(f"DECHIRP {ncamp}", probe("dechirp", x), x + (c - c.mean()), rel=1e-13)


def agc_literal(x, lenwin):
    """AGC as the direct loop: every window summed afresh."""
    n = len(x)
    out = x.copy()
    if lenwin <= 0:
        return out
    if lenwin % 2 == 0:
        lenwin += 1
    h = lenwin // 2
    istart, iend = h + 1, n - h
    if iend < istart:
        return out
    ampmed = np.abs(x).sum() / n
    a = np.abs(x)
    for k in range(istart, iend + 1):
        w = x[k - h - 1:k + h]
        nz = np.count_nonzero(w)
        rms = a[k - h - 1:k + h].sum() / nz if nz > 0 else 0.0
        scalar = ampmed / rms if rms != 0 else ampmed
        out[k - 1] = x[k - 1] * scalar
        if k == istart:
            out[:istart - 1] = x[:istart - 1] * scalar
        if k == iend:
            out[iend:] = x[iend:] * scalar
    return out


def group_agc():
    for ncamp, lenwin in ((2000, 128), (2000, 129), (1500, 2), (700, 699), (700, 701), (300, 1),
                          (5000, 250)):
        x = rng.standard_normal(ncamp) * 1000
        # Runs of zeros longer and shorter than the window, and isolated zeros.
        x[100:400] = 0.0
        x[600:620] = 0.0
        x[rng.integers(0, ncamp, 40)] = 0.0
        x[-50:] = 0.0
        check(f"AGC n {ncamp} window {lenwin}", probe("agc", x, lenwin), agc_literal(x, lenwin),
              rel=1e-12)


GROUPS = {"fft": group_fft, "spectra": group_spectra, "filters": group_filters,
          "decon": group_decon, "agc": group_agc}

if __name__ == "__main__":
    GROUPS[sys.argv[1]]()
    for f in FAILURES:
        print("FAIL", f)
    print(f"{sys.argv[1]}: {len(FAILURES)} failure(s)")
    sys.exit(1 if FAILURES else 0)
