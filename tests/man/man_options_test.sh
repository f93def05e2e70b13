#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The man page names every option that a program's --help names (snapfit's, snapfit-hall's), so
# that neither moves on alone.
#   tests/man/man_options_test.sh PROGRAM MAN_PAGE
set -euo pipefail
snapfit=$1 page=$2
options=$("$snapfit" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || { echo "man page test: $snapfit --help names no option" >&2; exit 1; }
# The page's text with roff's escaped hyphens as plain ones.
text=$(sed 's/\\-/-/g' "$page")
missing=()
for option in $options; do
  grep -qE -- "(^|[^a-z-])$option([^a-z-]|\$)" <<<"$text" || missing+=("$option")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "man page test: $page does not name ${missing[*]}, which $(basename "$snapfit") --help names" >&2
  exit 1
fi
echo "man page test: the page names all $(wc -w <<<"$options") options of --help"
