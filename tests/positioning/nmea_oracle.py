"""The $GPGLL sentences of the probe, parsed by pynmea2 with its checksum check.

usage: nmea_oracle.py PROBE
10,000 random positions and the edge cases (hemisphere boundaries, the minute carry, the
field widths): each sentence parses, its checksum holds, latitude and longitude lie within
1/120000 degree (half the last minute decimal) of the input, no field holds 60 minutes, and
positions beyond the field widths or not finite are refused.
"""
import math
import random
import subprocess
import sys

import pynmea2

TOL = 1.0 / 120000 + 1e-9


def main():
    probe = sys.argv[1]
    rng = random.Random(20240410)
    pos = [(rng.uniform(-180, 180), rng.uniform(-90, 90)) for _ in range(10000)]
    # Whole degrees and minutes near the carry, in each hemisphere.
    for d in range(0, 90):
        for m in (59.9994, 59.9995, 59.99949999999, 59.9996, 0.0005, 0.0):
            pos.append((d + m / 60, -(d + m / 60)))
            pos.append((-(2 * d + m / 60), d + m / 60))
    pos += [(0.0, 0.0), (-0.0, -0.0), (180.0, 90.0), (-180.0, -90.0), (1e-12, -1e-12),
            (179.99999999, 89.99999999), (12.52173, 42.26267)]
    refused = [(180.0001, 0.0), (0.0, -90.0001), (float("nan"), 0.0), (0.0, float("inf")), (3.6e6, 1.5e5)]
    text = "".join("%r %r\n" % p for p in pos + refused)
    out = subprocess.run([probe], input=text, capture_output=True, text=True, check=True).stdout.splitlines()
    assert len(out) == len(pos) + len(refused), (len(out), len(pos) + len(refused))
    bad = 0
    for (lon, lat), s in zip(pos, out):
        msg = pynmea2.parse(s, check=True)
        ok = (msg.sentence_type == "GLL" and msg.talker == "GP" and msg.status == "V"
              and msg.lat_dir == ("N" if lat > 0 else "S") and msg.lon_dir == ("E" if lon > 0 else "W")
              and len(msg.lat) == 8 and len(msg.lon) == 9
              and int(msg.lat[2:4]) < 60 and int(msg.lon[3:5]) < 60
              and abs(msg.latitude - lat) <= TOL and abs(msg.longitude - lon) <= TOL
              and s.startswith("$GPGLL,") and s.count("*") == 1)
        if not ok:
            bad += 1
            if bad < 10:
                print("bad sentence for", repr(lon), repr(lat), s, msg.latitude, msg.longitude)
    for p, s in zip(refused, out[len(pos):]):
        if s != "refused":
            bad += 1
            print("not refused:", p, s)
    print(len(pos), "sentences checked,", bad, "bad")
    sys.exit(1 if bad else 0)


if __name__ == "__main__":
    main()
