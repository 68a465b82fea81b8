#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# short time on the committed seed corpus (new inputs go to build-fuzz/corpus,
# findings to build-fuzz/artifacts). Exits nonzero on the first finding.
# FUZZ_SECONDS sets the time per target (default 40).
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-40}"
OUT=build-fuzz

cmake -S fuzz -B "$OUT" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT" -j "$(nproc)"

mkdir -p "$OUT/artifacts"
for target in lz_decode lz_roundtrip archive_open paths; do
  mkdir -p "$OUT/corpus/$target"
  echo "fuzz_$target: ${SECONDS_EACH}s"
  if ! "$OUT/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
      -artifact_prefix="$OUT/artifacts/$target-" -print_final_stats=1 \
      "$OUT/corpus/$target" "fuzz/corpus/$target" >"$OUT/$target.log" 2>&1; then
    tail -n 60 "$OUT/$target.log"
    echo "fuzz_$target: FINDING (see $OUT/artifacts)"
    exit 1
  fi
  grep -E 'stat::number_of_executed_units' "$OUT/$target.log" | tail -n 1 || true
done
echo "fuzz: no findings"
