#!/bin/bash
# run_replay.sh REPLAY DATADIR SCRIPT: runs one replay script on a fresh
# working directory linked to the placeholder data and checks what the
# script's comment lines expect.
set -u
replay=$1 data=$2 script=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for folder in gsx bsx csx se bgm bin; do
  [ -e "$data/$folder" ] && ln -s "$data/$folder" "$work/$folder"
done
mkdir "$work/stage"

expected_exit=$(sed -n 's/^# exit: *//p' "$script" | head -n1)
expected_exit=${expected_exit:-0}
# Relative paths in the script (shot) land in the working directory too.
(cd "$work" && "$replay" --dir "$work" --script "$script" --quiet >"$work/out.txt" 2>"$work/err.txt")
status=$?
cat "$work/out.txt"
cat "$work/err.txt" >&2
failed=0
if [ "$status" != "$expected_exit" ]; then
  echo "exit status $status, expected $expected_exit" >&2
  failed=1
fi
# Whether one line holds every part, in the order given.
line_holds() {
  local rest=$1 part
  shift
  for part; do
    [[ $rest == *"$part"* ]] || return 1
    rest=${rest#*"$part"}
  done
}
while IFS= read -r text; do
  expected=$text
  parts=()
  while [[ $text == *" ... "* ]]; do
    parts+=("${text%%" ... "*}")
    text=${text#*" ... "}
  done
  parts+=("$text")
  found=0
  while IFS= read -r line; do
    if line_holds "$line" "${parts[@]}"; then
      found=1
      break
    fi
  done <"$work/out.txt"
  if [ "$found" = 0 ]; then
    echo "missing in the output: $expected" >&2
    failed=1
  fi
done < <(sed -n 's/^# expect: //p' "$script")
while read -r name size; do
  actual=$(stat -c %s "$work/$name" 2>/dev/null || echo missing)
  if [ -z "$size" ] && [ "$actual" != missing ]; then
    continue
  fi
  if [ "$actual" != "$size" ]; then
    echo "$name: $actual bytes, expected $size" >&2
    failed=1
  fi
done < <(sed -n 's/^# file: //p' "$script")
while read -r name offset values; do
  count=$(wc -w <<<"$values")
  actual=$(od -An -v -tu1 -j "$offset" -N "$count" "$work/$name" 2>/dev/null | xargs)
  if [ "$actual" != "$(xargs <<<"$values")" ]; then
    echo "$name: bytes from $offset are '$actual', expected '$values'" >&2
    failed=1
  fi
done < <(sed -n 's/^# bytes: //p' "$script")
exit $failed
