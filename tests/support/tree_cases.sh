# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# What the tests of the tree's check scripts share: each runs $script on small trees that the
# caller's clean_tree makes in $work/t, and counts each case the script gets wrong in $fails.
# Sourced, not run.

# The clean tree with FILE holding TEXT (printf's escapes): the script must pass when WANT is
# empty, else fail and say WANT (put through printf's WANT_FORMAT, "%s" unless the caller sets it).
tree_case() {
  local file=$1 text=$2 want=$3 out status
  clean_tree
  mkdir -p "$work/t/$(dirname "$file")"
  printf -- "$text\n" >"$work/t/$file"
  out=$(bash "$script" "$work/t" 2>&1)
  status=$?
  if [ -z "$want" ]; then
    [ $status = 0 ] && return
    echo "FAIL: $file is refused: $out"
  else
    # shellcheck disable=SC2059
    want=$(printf -- "${WANT_FORMAT:-%s}" "$want")
    [ $status != 0 ] && grep -qF -- "$want" <<<"$out" && return
    echo "FAIL: $file ($text): status $status, expected \"$want\" in: $out"
  fi
  fails=$((fails + 1))
}

# tree_case for each row of a table: "file | its text | what the script says (or nothing)".
tree_cases() {
  local file text want
  while IFS='|' read -r file text want; do
    file=$(echo "$file" | xargs)
    [ -n "$file" ] || continue
    tree_case "$file" "$(echo "$text" | sed 's/^ *//; s/ *$//')" "$(echo "$want" | sed 's/^ *//; s/ *$//')"
  done <<<"$1"
}

# A tree that lies inside another checkout (a release unpacked in build-package/) is checked by
# its own files, not by that checkout's, which holds none of them: tree_case there. Last, as the
# checkout stays.
tree_case_in_checkout() {
  git -C "$work" init -q
  tree_case "$@"
}
