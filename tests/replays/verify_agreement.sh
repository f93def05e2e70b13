#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The same replays verified natively (snapfit --verify) and by the WebAssembly build's verifier
# in node give the same line, byte for byte, for replays of every level; and the same status and
# message for replays changed as an attacker would change them.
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
# Replays changed as an attacker would: both verifiers give the same status and say the same.
first=$(ls "$work"/out/replays/*.keys | head -n 1)
mkdir "$work/changed"
sed 's/^# players: .*/# players: Mallory/; s/^# level: .*/# level: 3/' "$first" >"$work/changed/mallory.keys"
sed 's/$/\r/' "$first" >"$work/changed/crlf.keys"
(grep -v -e ' n$' -e ' Esc$' "$first"; echo "1000000000 Esc") >"$work/changed/too-long.keys"
(printf '# Snapfit replay'; head -c 70000 /dev/zero | tr '\0' ' '; echo; echo "100 Esc") >"$work/changed/giant.keys"
printf '# Snapfit replay: x\n# match 1: P\xc3t 3180; x\n100 Esc\n' >"$work/changed/odd-bytes.keys"
for replay in "$work"/changed/*.keys; do
  for json in "" --json; do
    native_status=0 web_status=0
    native=$(cd "$work" && XDG_DATA_HOME="$work/home" "$bin/snapfit" --verify "$replay" $json 2>&1) || native_status=$?
    web=$(cd "$work/data" && node "$wasm" "$replay" $json 2>&1) || web_status=$?
    # Only the replay with other line ends verifies.
    verifies=no
    [ "$(basename "$replay")" = crlf.keys ] && verifies=yes
    verified=no
    [ "$native_status" = 0 ] && verified=yes
    if [ "$native" = "$web" ] && [ "$native_status" = "$web_status" ] && [ "$verified" = "$verifies" ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "FAIL $(basename "$replay") $json"
      echo "  native ($native_status): $native"
      echo "  wasm ($web_status):   $web"
    fi
  done
done
for level in 1 2 3; do
  if [[ "$levels" != *$level* ]]; then
    echo "FAIL: no replay at level $level"
    failed=$((failed + 1))
  fi
done
echo "verify agreement: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -ge 5 ]
