#!/usr/bin/env bash
# Runs the normal build's test suite once more as an unprivileged user
# (uid 65534), so that a test which passes only for the superuser fails.
# Meant for CI, which runs as root after ./test.sh has built build/; for
# anyone else it has nothing to add and says so.
set -euo pipefail
cd "$(dirname "$0")/.."
USER_ID=65534
if [ "$(id -u)" -ne 0 ]; then
  echo "test-unprivileged: not root, so ./test.sh already ran as an ordinary user"
  exit 0
fi
JOBS=$(nproc)
ROOT="$PWD"
HOME_DIR=$(mktemp -d /tmp/vm-unprivileged-home.XXXXXX)
chown "$USER_ID:$USER_ID" "$HOME_DIR"
WORK=""
cleanup() {
  rm -rf "$HOME_DIR"
  if [ -n "$WORK" ]; then rm -rf "$WORK"; fi
}
trap cleanup EXIT

# A clean environment: nothing of root's (its home, its runtime folder)
# reaches the tests.
as_user() {
  setpriv --reuid="$USER_ID" --regid="$USER_ID" --clear-groups \
    env -i PATH="$PATH" HOME="$HOME_DIR" LANG=C.UTF-8 "$@"
}

if as_user test -r "$ROOT/build/CTestTestfile.cmake" -a -x "$ROOT/build" -a -r "$ROOT/CMakeLists.txt"; then
  # The tests root built: discovery writes its test lists into the build
  # tree, so they are made first by the tree's owner, and ctest's own
  # folder becomes the user's for the run.
  (cd build && ctest -N >/dev/null)
  mkdir -p build/Testing
  chown -R "$USER_ID:$USER_ID" build/Testing
  status=0
  (cd build && as_user ctest --output-on-failure -j "$JOBS") || status=$?
  chown -R 0:0 build/Testing
  exit "$status"
fi

# The checkout lies where that user cannot reach (under a private home, say):
# the user builds a copy of its own, as an ordinary user would.
echo "test-unprivileged: $ROOT is closed to uid $USER_ID; building a copy as that user"
WORK=$(mktemp -d /tmp/vm-unprivileged-build.XXXXXX)
tar --exclude='./build*' --exclude=./out --exclude=./.git -cf - . | tar -xf - -C "$WORK"
chown -R "$USER_ID:$USER_ID" "$WORK"
chmod 755 "$WORK"
as_user cmake -S "$WORK" -B "$WORK/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
as_user cmake --build "$WORK/build" -j "$JOBS"
cd "$WORK/build"
as_user ctest --output-on-failure -j "$JOBS"
