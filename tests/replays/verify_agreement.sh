#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The same replays verified natively (snapfit --verify) and by the WebAssembly build's verifier
# in node give the same line, byte for byte, for replays of every level.
#   verify_agreement.sh NATIVE_BIN_DIR WASM_VERIFY_JS
set -euo pipefail
bin=$1
wasm=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/out" "$work/home"
cp "$bin/VAR_OZOR.DB" "$bin/../shipped/QOB_ZANH.DB" "$work/data/"
(cd "$work/data" && "$bin/make_replays" "$work/out") >/dev/null
passed=0
failed=0
levels=""
for replay in "$work"/out/replays/*.keys; do
  native=$(cd "$work" && XDG_DATA_HOME="$work/home" "$bin/snapfit" --verify "$replay") || true
  web=$(cd "$work/data" && node "$wasm" "$replay") || true
  json_native=$(cd "$work" && XDG_DATA_HOME="$work/home" "$bin/snapfit" --verify "$replay" --json) || true
  json_web=$(cd "$work/data" && node "$wasm" "$replay" --json) || true
  if [ "$native" = "$web" ] && [ "$json_native" = "$json_web" ] && [[ "$native" == *"; verified" ]]; then
    passed=$((passed + 1))
    levels+=$(sed -n 's/^# level: //p' "$replay")
  else
    failed=$((failed + 1))
    echo "FAIL $(basename "$replay")"
    echo "  native: $native"
    echo "  wasm:   $web"
  fi
done
for level in 1 2 3; do
  if [[ "$levels" != *$level* ]]; then
    echo "FAIL: no replay at level $level"
    failed=$((failed + 1))
  fi
done
echo "verify agreement: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -ge 5 ]
