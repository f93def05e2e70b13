#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# The source package on its own: unpacked in a scratch folder away from the repository and built
# by dpkg-buildpackage as an unprivileged user with the network cut (a network namespace with
# only its own loopback), the suites that need no display running in the build. The binary
# packages it gives must be the bytes of those named after the .dsc (the reproducible builds,
# made without the suites), so that what was tested is what ships.
#   tests/package/source_package_test.sh build-package/snapfit_<version>.dsc [DEB...]
# As root (CI) the build runs as nobody; as another user, as that user in a user namespace.
set -euo pipefail
dsc=$(realpath "$1")
shift
expected=()
for deb in "$@"; do expected+=("$(realpath "$deb")"); done
fail() { echo "source package test: $*" >&2; exit 1; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir "$scratch/home" "$scratch/build"
# The .dsc and the files it names.
cp "$dsc" "$scratch/build/"
for f in $(sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* //p' "$dsc"); do cp "$(dirname "$dsc")/$f" "$scratch/build/"; done

# The probe and the build run in the same kind of sandbox: its user, and its network devices.
script='ip link set lo up && exec "$@"'
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$scratch"
  sandbox=(unshare --net -- sh -c "$script" sh setpriv --reuid=nobody --regid=nogroup --clear-groups)
else
  # Mapped to root long enough to bring the loopback up, then to this user again.
  sandbox=(unshare --user --map-root-user --net -- sh -c "$script" sh
           unshare --user --map-user="$(id -u)" --map-group="$(id -g)" --)
fi
probe=$("${sandbox[@]}" sh -c 'echo "$(id -u) $(sed -n "s/^ *\([^:]*\):.*/\1/p" /proc/net/dev | tr "\n" " ")"') \
  || fail "cannot make the sandbox (${sandbox[*]})"
read -r uid devices <<<"$probe"
[ "$uid" -ne 0 ] || fail "the build would run as root"
[ "$devices" = lo ] || fail "the build would have network devices: $devices"

echo "source package test: building $(basename "$dsc") as uid $uid, with no network but its loopback"
if ! (cd "$scratch/build" && "${sandbox[@]}" env HOME="$scratch/home" DEB_BUILD_OPTIONS="parallel=8" \
      sh -c 'dpkg-source -x *.dsc src && cd src && dpkg-buildpackage -b -us -uc') >"$scratch/build.log" 2>&1; then
  tail -60 "$scratch/build.log" >&2
  fail "the source package does not build"
fi
# The suites ran, and all passed (ctest's own summary).
summary=$(grep -E '^[0-9]+% tests passed, 0 tests failed out of [0-9]+' "$scratch/build.log") \
  || { tail -60 "$scratch/build.log" >&2; fail "the build ran no suites"; }
echo "source package test: $summary"
for deb in "${expected[@]}"; do
  built=$scratch/build/$(basename "$deb")
  [ -f "$built" ] || fail "the build made no $(basename "$deb")"
  cmp -s "$built" "$deb" || fail "$(basename "$deb") differs from the one built without the suites"
done
echo "source package test: passed"
