#!/usr/bin/env bash
# Installs what is needed, builds the game and starts it. The game reads its
# data from the working directory: run this from a directory that holds the
# game's data (gsx/, bsx/, csx/, se/, bgm/, bin/ or their .akn archives) to
# play on it; anywhere else the generated placeholder data is used.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
"$HERE/scripts/install-deps.sh"
cmake -S "$HERE" -B "$HERE/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$HERE/build" -j "$(nproc)" --target vellamore gendata

if [ -e gsx/check4.jpg ] || [ -e gsx.akn ]; then
  exec "$HERE/build/core/vellamore"
fi
PLAY="$HERE/build/play"
if [ ! -e "$PLAY/gsx/check4.jpg" ]; then
  "$HERE/build/tools/gendata/gendata" "$PLAY"
fi
cd "$PLAY"
exec "$HERE/build/core/vellamore"
