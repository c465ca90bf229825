#!/usr/bin/env bash
# Times quenby against GeodSolve -i on the same 1,000,000 pairs of a survey track, and
# tolvane -Ju33 against cs2cs on the same 1,000,000 points, in one run; prints the ratios.
# Usage: bench/geo_compare.sh [build folder]   (the programs are taken from <build>/bin)
set -euo pipefail
build=${1:-build}
bin="$build/bin"
work=$(mktemp -d /tmp/geo_compare.XXXXXX)
trap 'rm -rf "$work"' EXIT
n=1000000

# A track of nearby fixes (as a survey line), and the same consecutive pairs for GeodSolve.
awk -v n=$n 'BEGIN { srand(7); lon = 12.0; lat = 41.0;
  for (i = 0; i <= n; i++) { lon += 0.0005 + 0.0002 * rand(); lat += 0.0004 * (rand() - 0.5);
    printf "%.7f %.7f\n", lon, lat } }' > "$work/track.txt"
awk 'NR > 1 { printf "%s %s %s %s\n", plat, plon, $2, $1 } { plon = $1; plat = $2 }' "$work/track.txt" > "$work/pairs.txt"
awk -v n=$n 'BEGIN { srand(11); for (i = 0; i < n; i++) printf "%.7f %.7f\n", 12 + 6 * rand(), 80 * rand() }' > "$work/utm.txt"

seconds() {  # command... : wall-clock seconds of one run, output discarded
  local t0 t1
  t0=$(date +%s.%N)
  "$@" > /dev/null
  t1=$(date +%s.%N)
  echo "$t1 - $t0" | bc -l
}

q=$(seconds "$bin/quenby" < "$work/track.txt")
g=$(seconds GeodSolve -i -e 6378388 1/297 < "$work/pairs.txt")
t=$(seconds "$bin/tolvane" -Ju33 < "$work/utm.txt")
c=$(seconds cs2cs +proj=longlat +ellps=intl +to +proj=utm +zone=33 +ellps=intl < "$work/utm.txt")

printf 'quenby   %8.3f s   GeodSolve -i %8.3f s   GeodSolve/quenby %6.2f\n' "$q" "$g" "$(echo "$g / $q" | bc -l)"
printf 'tolvane  %8.3f s   cs2cs        %8.3f s   cs2cs/tolvane    %6.2f\n' "$t" "$c" "$(echo "$c / $t" | bc -l)"
