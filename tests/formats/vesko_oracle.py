"""Oracle of the Vesko 2.0 reader and writer: input files are made here with struct from the
record layout, copied through the program (vesko_oracle_tool), and the output is decoded here
again, field by field at its offsets, with numpy for the samples."""
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np

TOOL = sys.argv[1]
HDR = '<fIIIIHHHHBBBB'  # 32 bytes
NS = 16384
REC = 32 + 256 + 2 * NS
assert struct.calcsize(HDR) == 32 and REC == 33056

rng = np.random.default_rng(20261221)


def record(scan, delay, code, marker, pos, samples, bits=16):
    hdr = struct.pack(HDR, marker, scan, 256, delay, 16384, 1, 2, 3, code, bits, 2, 0, 7)
    p = pos.encode()
    return hdr + bytes([len(p)]) + p + bytes(255 - len(p)) + samples.astype('<i2').tobytes()


def decode(b):
    f = struct.unpack(HDR, b[:32])
    n = b[32]
    return f, b[33:33 + n].decode(), np.frombuffer(b[288:REC], dtype='<i2')


failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


with tempfile.TemporaryDirectory() as d:
    # (rate code, marker, rate kHz, trigger delay, window starts in ms)
    for code, marker, rate, delay, starts in [(5, 0.0, 8.0, 400, [50, 30, 100, 0]),
                                               (99, 2.5, 2.5, 10, [4, 1, 3])]:
        recs, sweeps = [], []
        for k in range(4):
            s = rng.integers(-32768, 32768, NS, dtype=np.int64)
            sweeps.append(s)
            recs.append(record(201 + k, delay, code, marker, '%d 2026 355 1 2 %d 44.5 12.25 ' % (201 + k, k), s))
        src = os.path.join(d, 'in_%d.D02' % code)
        with open(src, 'wb') as f:
            f.write(b''.join(recs))
        for ss in starts:
            out = os.path.join(d, 'out_%d_%d.D02' % (code, ss))
            r = subprocess.run([TOOL, src, out, str(ss)], capture_output=True, text=True)
            check(r.returncode == 0, 'tool failed: ' + r.stderr)
            if r.returncode:
                continue
            sr, ritardo, shotnum = r.stdout.split()
            check(float(sr) == rate, 'S_R %s' % sr)
            check(abs(float(ritardo) - delay / rate) < 1e-9, 'RITARDO %s' % ritardo)
            check(int(shotnum) == 5, 'SHOTNUM %s' % shotnum)
            data = open(out, 'rb').read()
            check(len(data) == 4 * REC, 'size %d' % len(data))
            # Window start in samples after the shot, halves to even, as Python's round does.
            first = round(ss * rate) - delay
            for k in range(4):
                fields, pos, samples = decode(data[k * REC:(k + 1) * REC])
                (m, scan, user, tdel, tlen, tmode, ttype, tlev, c, bits, chans, offbin, res) = fields
                want_code = 5 if code == 5 else 99
                check(c == want_code, 'code %d' % c)
                if want_code == 99:
                    check(m == np.float32(round(rate, 5)), 'marker %r' % m)
                check(scan == 201 + k - 1, 'SCAN_SEQ %d' % scan)
                check(tdel == round(ss * rate), 'TRIGDELAY %d for start %d' % (tdel, ss))
                check((user, tlen, tmode, ttype, tlev, offbin, res) == (256, 16384, 1, 2, 3, 0, 7), 'copied fields')
                check(bits == 16 and chans == 1, 'bits/channels %d %d' % (bits, chans))
                check(pos == '%d 2026 355 1 2 %d 44.5 12.25 ' % (201 + k, k), 'position %r' % pos)
                want = np.zeros(NS, dtype=np.int64)
                m_idx = np.arange(1, NS + 1)
                src_idx = m_idx + first
                ok = (src_idx >= 1) & (src_idx <= NS)
                want[ok] = sweeps[k][src_idx[ok] - 1]
                # The input's full range is 32767: -32768 is clipped.
                want = np.clip(want, -32767, 32767)
                check(np.array_equal(samples.astype(np.int64), want),
                      'samples of record %d, start %d: first difference at %s' %
                      (k, ss, np.nonzero(samples.astype(np.int64) != want)[0][:3]))

if failures:
    print('\n'.join(failures[:20]))
    sys.exit(1)
print('vesko oracle: all records agree')
