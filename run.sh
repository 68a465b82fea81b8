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
  exec "$HERE/build/game/vellamore"
fi
PLAY="$HERE/build/play"
# Regenerated every time (it takes a moment) so that it follows the
# generator; the settings, progress and user stages kept there stay.
"$HERE/build/tools/gendata/gendata" "$PLAY"
cd "$PLAY"
exec "$HERE/build/game/vellamore"
