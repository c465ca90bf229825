#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test in four stages: the normal build, the
# AddressSanitizer + UndefinedBehaviorSanitizer build (gcc), the ThreadSanitizer build (clang),
# then the fuzz targets for a short time each, several at a time. Each stage's time and test
# count are listed at the end; the status is non-zero when any stage failed.
#   TARVOLIN_JOBS          parallel jobs (default: the number of processors)
#   TARVOLIN_FUZZ_SECONDS  seconds each fuzz target runs (default 15)
#   TARVOLIN_STAGES        the stages to run (default "normal sanitizer tsan fuzz")
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh

install_packages $TARVOLIN_BUILD_PACKAGES $TARVOLIN_RUN_PACKAGES $TARVOLIN_TEST_PACKAGES
ensure_locale

jobs=${TARVOLIN_JOBS:-$(nproc)}
fuzz_seconds=${TARVOLIN_FUZZ_SECONDS:-15}
stages=${TARVOLIN_STAGES:-"normal sanitizer tsan fuzz"}
launcher=()
if command -v ccache >/dev/null 2>&1; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
status=0
summary=()

# stage NAME BUILD_DIR [cmake options...]: configures, builds and runs ctest in BUILD_DIR,
# with CC and CXX as they are set for the call.
stage() {
  local name=$1 dir=$2
  shift 2
  echo "=== $name ==="
  local start=$SECONDS result="passed" log="$dir/ctest-stage.log"
  if cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" &&
     cmake --build "$dir" -j"$jobs"; then
    local built=$((SECONDS - start))
    ctest --test-dir "$dir" -j"$jobs" --output-on-failure ${CTEST_EXCLUDE:+-LE "$CTEST_EXCLUDE"} 2>&1 | tee "$log" || true
    local counts
    counts=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
    if [ -z "$counts" ] || ! grep -q ' 0 tests failed' <<<"$counts"; then
      result="FAILED"
      status=1
    fi
    summary+=("$(printf '%-30s %-7s build %4ds, tests %4ds: %s' "$name" "$result" "$built" \
      $((SECONDS - start - built)) "${counts:-no tests ran}")")
  else
    status=1
    summary+=("$(printf '%-30s FAILED  build failed after %ds' "$name" $((SECONDS - start)))")
  fi
}

for s in $stages; do
  case $s in
    normal) stage "normal build" build ;;
    sanitizer) stage "sanitizer build (asan, ubsan)" build-asan -DTARVOLIN_SANITIZE=ON ;;
    # clang: gcc's ThreadSanitizer fails at load on the target_clones resolvers.
    # The tests labelled "spawns" start children through QProcess, whose clone() the runtime
    # cannot follow; the other stages run them.
    tsan) CC=clang CXX=clang++ CTEST_EXCLUDE=spawns stage "clang, ThreadSanitizer" build-tsan -DTARVOLIN_TSAN=ON ;;
    fuzz) CC=clang CXX=clang++ stage "fuzz targets (${fuzz_seconds} s each)" build-fuzz -DTARVOLIN_FUZZ=ON \
            -DTARVOLIN_FUZZ_SECONDS="$fuzz_seconds" ;;
    *) echo "unknown stage $s" >&2; exit 2 ;;
  esac
done

echo
echo "=== summary (${SECONDS} s in all) ==="
printf '%s\n' "${summary[@]}"
exit $status
