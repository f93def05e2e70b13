#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The source release on its own: snapfit-<version>.tar.gz unpacked in a scratch folder, away from
# the repository, builds and passes the native suites, without a network where one can be taken
# away (as root, in a network namespace of its own).
#   tests/package/source_release_test.sh build-package/snapfit-<version>.tar.gz
set -euo pipefail
tarball=$(realpath "$1")
fail() { echo "source release test: $*" >&2; exit 1; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tar -xzf "$tarball" -C "$scratch"
src=$(echo "$scratch"/snapfit-*)
[ -d "$src" ] && [ ! -e "$src/.git" ] || fail "the release does not unpack into one snapfit-<version> folder"

offline=()
if [ "$(id -u)" -eq 0 ] && unshare --net true 2>/dev/null; then
  offline=(unshare --net)
else
  echo "source release test: cannot take the network away here; building with it" >&2
fi
cd "$src"
"${offline[@]}" bash -c 'cmake --preset default >/dev/null && cmake --build --preset default -j8 >build.log 2>&1 \
  || { tail -30 build.log >&2; exit 1; }' || fail "the release does not build"
"${offline[@]}" ctest --preset default || fail "the release's native suites fail"
echo "source release test: passed"
