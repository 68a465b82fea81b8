#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a
# short time on the committed seed corpus (new inputs go to build-fuzz/corpus,
# findings to build-fuzz/artifacts). Exits nonzero on the first finding.
# FUZZ_SECONDS sets the time per archive target (default 40); the picture and
# sound targets get FUZZ_SECONDS_MEDIA (default 20) and the two targets that
# run the whole game (save files, stage play) FUZZ_SECONDS_GAME (default 30),
# so the stage stays within about five minutes.
# The memory limits are part of the check: an allocation sized from a damaged
# length field counts as a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH="${FUZZ_SECONDS:-40}"
SECONDS_MEDIA="${FUZZ_SECONDS_MEDIA:-20}"
SECONDS_GAME="${FUZZ_SECONDS_GAME:-30}"
# Absolute paths: the targets enter their own working directories while they run.
OUT="$PWD/build-fuzz"
SEEDS="$PWD/fuzz/corpus"

cmake -S fuzz -B "$OUT" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$OUT" -j "$(nproc)"

mkdir -p "$OUT/artifacts"
run() {
  local target="$1" seconds="$2"
  shift 2
  # The two whole-game targets run about one input a second, and libFuzzer runs
  # every kept input before the clock counts: it starts from the seeds each
  # time, so a grown corpus cannot stretch the stage.
  if [ "$target" = save_files ] || [ "$target" = stage_play ]; then rm -rf "$OUT/corpus/$target"; fi
  mkdir -p "$OUT/corpus/$target"
  echo "fuzz_$target: ${seconds}s"
  if ! "$OUT/fuzz_$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
      -artifact_prefix="$OUT/artifacts/$target-" -print_final_stats=1 "$@" \
      "$OUT/corpus/$target" "$SEEDS/$target" >"$OUT/$target.log" 2>&1; then
    tail -n 60 "$OUT/$target.log"
    echo "fuzz_$target: FINDING (see $OUT/artifacts)"
    exit 1
  fi
  grep -E 'stat::number_of_executed_units' "$OUT/$target.log" | tail -n 1 || true
}
for target in lz_decode lz_roundtrip archive_open paths; do
  run "$target" "$SECONDS_EACH"
done
run picture "$SECONDS_MEDIA"
run sound "$SECONDS_MEDIA"
run save_files "$SECONDS_GAME"
# The stage-play target keeps one game running across its inputs; the font
# and window libraries' caches it grows are not the game's (which allocates
# nothing in play), so leaks are not checked there.
run stage_play "$SECONDS_GAME" -detect_leaks=0
echo "fuzz: no findings"
