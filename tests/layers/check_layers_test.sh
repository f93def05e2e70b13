#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# scripts/check-layers on small trees: a clean one passes, and each broken rule is caught and
# named. Usage: check_layers_test.sh SCRIPT
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fails=0
# shellcheck source=../support/tree_cases.sh
source "$(dirname "$0")/../support/tree_cases.sh"

# A tree with one well-placed file in each of the layers that a case below breaks.
clean_tree() {
  rm -rf "$work/t"
  mkdir -p "$work/t"/{pc,hosts/core,hosts/window,library,game,entry,files}
  printf '#include "files/regular_file.h"\nnamespace pc {\n}  // namespace pc\n' >"$work/t/pc/machine.h"
  printf '#include "pc/machine.h"\nnamespace host {\n}  // namespace host\n' >"$work/t/hosts/core/a.h"
  printf '#include "hosts/core/a.h"\nnamespace host {\n}  // namespace host\n' >"$work/t/hosts/window/w.h"
  printf '#include "pc/machine.h"\nnamespace lib::entries {\n}\n' >"$work/t/library/l.h"
  printf '#include "library/l.h"\n#include <vector>\nnamespace game {\nnamespace {\n}\n}\n' >"$work/t/game/g.cpp"
  printf '#include "hosts/window/w.h"\n#include "game/g.h"\nnamespace entry {\n}\n' >"$work/t/entry/e.cpp"
  printf 'namespace files {\n}\n' >"$work/t/files/regular_file.h"
}

# file | its text | what the script must say
cases='
pc/bad.cpp        | #include "hosts/core/a.h"                 | pc/ may not include hosts/core/
library/bad.cpp   | #include "hosts/core/a.h"                 | library/ may not include hosts/core/
game/bad.cpp      | #include "hosts/window/w.h"               | game/ may not include hosts/window/
hosts/window/x.cpp| #include "game/g.h"                       | hosts/window/ may not include game/
hosts/window/y.cpp| #include "library/l.h"                    | hosts/window/ may not include library/
hosts/core/x.cpp  | #include "hosts/window/w.h"               | hosts/core/ may not include hosts/window/
library/up.cpp    | #include "entry/e.h"                      | library/ may not include entry/
files/up.cpp      | #include "pc/machine.h"                   | files/ may not include pc/
hosts/core/n.cpp  | namespace pc {                            | hosts/core/ is namespace host, not pc
entry/n.cpp       | namespace host {                          | entry/ is namespace entry, not host
game/n.cpp        | namespace gamex {                         | game/ is namespace game, not gamex
stray/s.cpp       | int x;                                    | stray/s.cpp is in no folder
'

clean_tree
if ! out=$(bash "$script" "$work/t" 2>&1); then
  echo "FAIL: a clean tree is refused: $out"
  fails=$((fails + 1))
fi
# What a build makes in the tree (CMake's own sources, debhelper's folders) is no one's code.
mkdir -p "$work/t/obj-x86_64-linux-gnu/CMakeFiles" "$work/t/debian/build/generated"
printf 'int id;\n' >"$work/t/obj-x86_64-linux-gnu/CMakeFiles/CMakeCXXCompilerId.cpp"
printf 'int icon;\n' >"$work/t/debian/build/generated/icon.h"
if ! out=$(bash "$script" "$work/t" 2>&1); then
  echo "FAIL: a tree with a build's files in it is refused: $out"
  fails=$((fails + 1))
fi
tree_cases "$cases"
tree_case_in_checkout pc/bad.cpp '#include "hosts/core/a.h"' 'pc/ may not include hosts/core/'
[ $fails = 0 ] && echo "check-layers catches every broken rule"
exit $((fails > 0))
