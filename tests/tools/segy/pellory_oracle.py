#!/usr/bin/python3
"""pellory against outside truths: the independent XTF fixtures with their written samples, and
XTF files built here with struct from the format's byte layouts; every output is read back with
segyio."""
import atexit
import os
import struct
import subprocess
import sys
import shutil
import tempfile
import unittest

import numpy as np
import segyio
from segyio import BinField as B, TraceField as T

PELLORY = os.path.join(os.environ.get("TARVOLIN_BIN_DIR", "."), "pellory")
FIXTURES = os.path.join(os.environ.get("TARVOLIN_FIXTURES", "../shared/fixtures"), "xtf")
TMP = tempfile.mkdtemp(prefix="pellory-oracle-")
atexit.register(shutil.rmtree, TMP, ignore_errors=True)


def run(*args):
    p = subprocess.run([PELLORY, *args], capture_output=True, timeout=120)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def arcsec_milli(deg):
    return int(np.trunc(deg * 3600000.0))


# --- an XTF writer from the byte layouts -------------------------------------------------------

def xtf_header(sonar_types, nav_units=3, bytes_per_sample=2, samples=0):
    h = bytearray(1024)
    h[0] = 123
    h[1] = 1
    h[10:14] = b"9.1\0"
    struct.pack_into("<HHH", h, 164, nav_units, len(sonar_types), 0)
    for i, t in enumerate(sonar_types):
        at = 256 + 128 * i
        h[at] = t
        struct.pack_into("<HI", h, at + 6, bytes_per_sample, samples)
    return bytes(h)


def packet_header(buf, ptype, channels):
    struct.pack_into("<HBBH4xI", buf, 0, 0xFACE, ptype, 0, channels, len(buf))


def ping_packet(ptype, number, date, ship, sensor, channels):
    """channels: list of (channel number, duration, int16 array)."""
    size = 256 + sum(64 + 2 * len(s) for _, _, s in channels)
    b = bytearray(size)
    packet_header(b, ptype, len(channels))
    year, month, day, hour, minute, second, julian = date
    struct.pack_into("<HBBBBBxH", b, 14, year, month, day, hour, minute, second, julian)
    struct.pack_into("<I", b, 28, number)
    struct.pack_into("<dd", b, 128, ship[1], ship[0])       # y, x
    struct.pack_into("<dd", b, 160, sensor[1], sensor[0])
    at = 256
    for number_, duration, s in channels:
        struct.pack_into("<H", b, at, number_)
        struct.pack_into("<f", b, at + 16, duration)
        struct.pack_into("<I", b, at + 42, len(s))
        b[at + 64:at + 64 + 2 * len(s)] = np.asarray(s, dtype="<i2").tobytes()
        at += 64 + 2 * len(s)
    return bytes(b)


def notes_packet(text):
    b = bytearray(256)
    packet_header(b, 1, 0)
    b[56:56 + len(text)] = text.encode()
    return bytes(b)


def plain_packet(ptype, size=64):
    b = bytearray(size)
    packet_header(b, ptype, 0)
    return bytes(b)


PINGS = 10
SAMPLES = 2000
rng = np.random.default_rng(7)
DATA = rng.integers(-32768, 32768, size=(PINGS, 2, SAMPLES), dtype=np.int64).astype(np.int16)
DATA[0, 0, :2] = [-32768, 32767]


def ship_of(p):
    return (12.25 + p * 1e-4, 45.5 + p * 2e-4)


def sensor_of(p):
    x, y = ship_of(p)
    return (x + 3e-5, y - 3e-5)


def layout_file(unknown_type=None, nav_units=3):
    parts = [xtf_header([1, 2], nav_units=nav_units), notes_packet("line A-7")]
    for i in range(PINGS):
        p = i + 1
        parts.append(ping_packet(0, p, (2024, 3, 9, 14, 30, p, 69), ship_of(p), sensor_of(p),
                                 [(0, 0.1, DATA[i, 0]), (1, 0.1, DATA[i, 1])]))
    parts.append(ping_packet(2, 1, (2024, 3, 9, 14, 31, 0, 69), (0, 0), (0, 0), []))
    parts.append(plain_packet(3))
    if unknown_type is not None:
        parts.append(plain_packet(unknown_type))
    return b"".join(parts)


def write(name, data):
    path = os.path.join(TMP, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


class Fixture(unittest.TestCase):
    """The independent writer's file and the samples it says it wrote."""

    def test_sonar_int16(self):
        out = os.path.join(TMP, "fixture.sgy")
        rc, stdout, stderr = run(os.path.join(FIXTURES, "sonar-int16.xtf"), out)
        self.assertEqual(rc, 0, stderr)
        self.assertIn("Number of Sonar channels: 2\n", stdout)
        self.assertEqual(stderr.split(), ["3000"] * 80)
        d = np.load(os.path.join(FIXTURES, "sonar-int16-samples.npz"))
        with segyio.open(out, ignore_geometry=True) as f:
            self.assertEqual(f.tracecount, 80)
            self.assertEqual(f.bin[B.Traces], 2)
            self.assertEqual(f.bin[B.Interval], 40)  # 0.06 s (float) over 1500 samples, rounded
            self.assertEqual(f.bin[B.Samples], 1500)
            self.assertEqual(f.bin[B.Format], 3)
            self.assertEqual(f.bin[B.MeasurementSystem], 2)
            for i in range(40):
                ship = (12.25 + i * 1e-5, 44.5 + i * 2e-5)
                sensor = (ship[0] + 1e-6, ship[1] - 1e-6)
                for ch, key in enumerate(("s0", "s1")):
                    t = 2 * i + ch
                    h = f.header[t]
                    self.assertEqual(h[T.FieldRecord], d["pings"][i])
                    self.assertEqual(h[T.TraceNumber], i + 1)
                    self.assertEqual(h[T.TRACE_SAMPLE_COUNT], 1500)
                    self.assertEqual(h[T.TRACE_SAMPLE_INTERVAL], 40)
                    self.assertEqual(h[T.SourceGroupScalar], -1000)
                    self.assertEqual(h[T.CoordinateUnits], 2)
                    # The writer's own float arithmetic may put a value a hair off the decimal.
                    for field, deg in ((T.SourceX, ship[0]), (T.SourceY, ship[1]),
                                       (T.GroupX, sensor[0]), (T.GroupY, sensor[1])):
                        self.assertLessEqual(abs(h[field] - arcsec_milli(deg)), 1, (t, field))
                    self.assertEqual((h[T.YearDataRecorded], h[T.DayOfYear], h[T.HourOfDay],
                                      h[T.MinuteOfHour], h[T.SecondOfMinute]), (2023, 166, 10, 20, i))
                    np.testing.assert_array_equal(f.trace[t], d[key][i])

    def test_one_byte_samples_are_refused(self):
        out = os.path.join(TMP, "uint8.sgy")
        rc, stdout, stderr = run(os.path.join(FIXTURES, "sidescan-uint8.xtf"), out)
        self.assertIn("1 byte(s) per sample; only 2-byte samples are converted", stderr)
        self.assertIn("Packet count: 20 sonar", stdout)
        self.assertEqual(os.path.getsize(out), 0)  # no garbage traces, and no header without traces
        self.assertEqual(rc, 1)  # nothing converted is not a success
        self.assertIn("No ping was converted", stderr)


class Layout(unittest.TestCase):
    """Files built here from the byte layouts."""

    def check_traces(self, path, nav_units=3):
        with segyio.open(path, ignore_geometry=True) as f:
            self.assertEqual(f.tracecount, 2 * PINGS)
            self.assertEqual((f.bin[B.Traces], f.bin[B.Interval], f.bin[B.Samples], f.bin[B.Format],
                              f.bin[B.MeasurementSystem]), (2, 50, SAMPLES, 3, 2))
            for i in range(PINGS):
                p = i + 1
                for ch in range(2):
                    t = 2 * i + ch
                    h = f.header[t]
                    self.assertEqual((h[T.FieldRecord], h[T.TraceNumber]), (p, p))
                    self.assertEqual((h[T.TRACE_SAMPLE_COUNT], h[T.TRACE_SAMPLE_INTERVAL]), (SAMPLES, 50))
                    if nav_units == 3:
                        self.assertEqual(h[T.SourceGroupScalar], -1000)
                        self.assertEqual(h[T.CoordinateUnits], 2)
                        self.assertEqual((h[T.SourceX], h[T.SourceY]), tuple(map(arcsec_milli, ship_of(p))))
                        self.assertEqual((h[T.GroupX], h[T.GroupY]), tuple(map(arcsec_milli, sensor_of(p))))
                    else:
                        self.assertEqual((h[T.SourceGroupScalar], h[T.SourceX], h[T.GroupY]), (0, 0, 0))
                        self.assertEqual(h[T.CoordinateUnits], 1)
                    self.assertEqual((h[T.YearDataRecorded], h[T.DayOfYear], h[T.HourOfDay],
                                      h[T.MinuteOfHour], h[T.SecondOfMinute]), (2024, 69, 14, 30, p))
                    np.testing.assert_array_equal(f.trace[t], DATA[i, ch])

    def test_unknown_packet_type_stops_with_255_and_keeps_the_traces(self):
        src = write("layout4.xtf", layout_file(unknown_type=4))
        out = os.path.join(TMP, "layout4.sgy")
        rc, stdout, stderr = run(src, out)
        self.assertEqual(rc, 255)
        self.assertTrue(stdout.startswith("This file contains 10 sonar pings and 1 bathymetry pings\n\n"), stdout)
        self.assertIn("\nNote: line A-7\n", stdout)
        self.assertIn(", Channel(1):sample_rate(us)=50;duration(s)=0.100000\n", stdout)
        self.assertTrue(stdout.endswith("\nUnknown data packet: 0x4\n"), stdout[-200:])
        self.check_traces(out)

    def test_normal_end(self):
        src = write("layout.xtf", layout_file())
        out = os.path.join(TMP, "layout.sgy")
        rc, stdout, stderr = run(src, out, "ignored", "arguments")
        self.assertEqual(rc, 0, stderr)
        self.assertTrue(stdout.endswith(
            "\nCan't read 64 bytes\n\nStopped - read -1 bytes\n\n\nPacket count: 10 sonar, 0 hidden, 1 bathy, "
            "1 annotation, 1 attitude, 0 raw serial\n\nDone!\n"), stdout[-300:])
        self.assertEqual(stderr.split(), [str(2 * SAMPLES)] * (2 * PINGS))
        self.check_traces(out)

    def test_other_navigation_units(self):
        src = write("layout-nav0.xtf", layout_file(nav_units=0))
        out = os.path.join(TMP, "layout-nav0.sgy")
        rc, _, stderr = run(src, out)
        self.assertEqual(rc, 0, stderr)
        self.check_traces(out, nav_units=0)

    def test_ebcdic_text_header(self):
        text = os.path.join(TMP, "text.txt")
        with open(text, "w", newline="") as f:
            f.write("C 1 CLIENT TARVOLIN\r\nC 2 LINE A-7\n")
        src = write("layout-ebcdic.xtf", layout_file())
        out = os.path.join(TMP, "layout-ebcdic.sgy")
        rc, _, stderr = run(src, out, "-EBCDIC", text, "-no_header")
        self.assertEqual(rc, 0, stderr)
        with open(out, "rb") as f:
            head = f.read(3200)
        self.assertEqual(head[:31].decode("cp037"), "C 1 CLIENT TARVOLINC 2 LINE A-7")
        self.assertEqual(head[31:], bytes(3200 - 31))
        self.check_traces(out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
