"""Checks a picked shot's $GPGLL sentence against the position segyio reads.

usage: nmea_pick_check.py SEGY SHOT SENTENCE
The sentence must parse with pynmea2's checksum check, have status V, and give the shot's
source position (trace SHOT, coordinates in arc-seconds with the header's scalar) within
1/120000 degree.
"""
import sys

import pynmea2
import segyio


def main():
    path, shot, sentence = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    with segyio.open(path, ignore_geometry=True) as f:
        h = f.header[shot - 1]
        scalar = h[segyio.TraceField.SourceGroupScalar]
        factor = 1.0 / -scalar if scalar < 0 else float(scalar or 1)
        lon = h[segyio.TraceField.SourceX] * factor / 3600.0
        lat = h[segyio.TraceField.SourceY] * factor / 3600.0
    msg = pynmea2.parse(sentence, check=True)
    tol = 1.0 / 120000 + 1e-9
    ok = (msg.sentence_type == "GLL" and msg.status == "V" and abs(msg.latitude - lat) <= tol
          and abs(msg.longitude - lon) <= tol)
    print(sentence, "shot", shot, "segyio", lon, lat, "pynmea2", msg.longitude, msg.latitude, "ok" if ok else "BAD")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
