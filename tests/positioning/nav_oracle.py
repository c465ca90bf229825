"""Navigation files against independent readers.

usage: nav_oracle.py PROBE WRITE_TEST_SEGY
1. 200 random fixes over pings 1..20000 (random order, as files may come): every shot's
   imported position equals numpy.interp of the fixes within 1e-9 degrees.
2. The extraction of a segyio-written file: one line per trace ("j year day hour minute second
   lat lon " CR LF) whose coordinates are segyio's source coordinates (arc-seconds, scalar -100)
   at 8 decimals; a fix interval larger than the trace count, or a file without traces, gives an
   empty file.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np
import segyio


def check_import(probe, tmp):
    rng = np.random.default_rng(20261226)
    pings = np.sort(rng.choice(np.arange(1, 20001), size=200, replace=False))
    lat = rng.uniform(-80, 80, size=200)
    lon = rng.uniform(-179, 179, size=200)
    order = rng.permutation(200)
    path = os.path.join(tmp, "random.NAV")
    with open(path, "w") as f:
        f.write("# random fixes\n")
        for i in order:
            f.write("%d 2026 360 %d %d %d %.12f %.12f\n" % (pings[i], i % 24, i % 60, (i * 7) % 60, lat[i], lon[i]))
    out = subprocess.run([probe, "import", path], check=True, capture_output=True, text=True).stdout.split("\n")
    first, last = map(int, out[0].split())
    assert (first, last) == (pings[0], pings[-1]), (first, last)
    got = np.array([[float(v) for v in l.split()] for l in out[1:] if l.strip()])
    shots = np.arange(first, last + 1)
    assert np.array_equal(got[:, 0], shots)
    err_lat = np.max(np.abs(got[:, 1] - np.interp(shots, pings, lat)))
    err_lon = np.max(np.abs(got[:, 2] - np.interp(shots, pings, lon)))
    assert err_lat < 1e-9 and err_lon < 1e-9, (err_lat, err_lon)
    print("import: %d shots, max error %.3g / %.3g deg" % (len(shots), err_lat, err_lon))


def check_extract(probe, writer, tmp):
    seg = os.path.join(tmp, "line7.sgy")
    subprocess.run([sys.executable, writer, seg, "37", "50", "250", "const:1"], check=True)
    with segyio.open(seg, ignore_geometry=True) as f:
        heads = [f.header[i] for i in range(f.tracecount)]
    for every in (1, 5):
        out = os.path.join(tmp, "line7.NAV")
        res = subprocess.run([probe, "extract", seg, out, str(every)], check=True, capture_output=True, text=True)
        expected = b""
        for i, h in enumerate(heads):
            j = i + 1
            if j % every:
                continue
            scal = h[segyio.TraceField.SourceGroupScalar]
            factor = 1.0 / -scal if scal < 0 else float(scal or 1)
            lat_deg = h[segyio.TraceField.SourceY] * factor / 3600.0
            lon_deg = h[segyio.TraceField.SourceX] * factor / 3600.0
            fields = [j, h[segyio.TraceField.YearDataRecorded], h[segyio.TraceField.DayOfYear],
                      h[segyio.TraceField.HourOfDay], h[segyio.TraceField.MinuteOfHour],
                      h[segyio.TraceField.SecondOfMinute]]
            expected += ("".join("%d " % v for v in fields) + "%.8f %.8f \r\n" % (lat_deg, lon_deg)).encode()
        got = open(out, "rb").read()
        assert got == expected, "every %d:\n%r\n%r" % (every, got[:300], expected[:300])
        assert res.stdout.split() == ["37", str(37 // every)], res.stdout
    res = subprocess.run([probe, "extract", seg, out, "38"], check=True, capture_output=True, text=True)
    assert open(out, "rb").read() == b"", "interval beyond the traces"
    # A reel header without traces: an empty file.
    empty = os.path.join(tmp, "empty.sgy")
    with open(seg, "rb") as f, open(empty, "wb") as g:
        g.write(f.read(3600))
    res = subprocess.run([probe, "extract", empty, out, "1"], check=True, capture_output=True, text=True)
    assert res.stdout.split() == ["0", "0"] and open(out, "rb").read() == b"", "no traces"
    print("extract: 37 traces match segyio")


def main():
    probe, writer = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as tmp:
        check_import(probe, tmp)
        check_extract(probe, writer, tmp)


if __name__ == "__main__":
    main()
