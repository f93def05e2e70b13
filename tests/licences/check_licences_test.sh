#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# scripts/check-licences on small trees: source files with their tags pass, and each file
# without them, or with the wrong licence, is named. Usage: check_licences_test.sh SCRIPT
set -uo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gpl='// SPDX-License-Identifier: GPL-2.0-or-later\n// SPDX-FileCopyrightText: 2026 The Snapfit developers\n'
fails=0
# shellcheck source=../support/tree_cases.sh
source "$(dirname "$0")/../support/tree_cases.sh"
WANT_FORMAT='check-licences: %s:'

clean_tree() {
  rm -rf "$work/t"
  mkdir -p "$work/t/pc" "$work/t/docs"
  printf "$gpl#pragma once\n" >"$work/t/pc/machine.h"
  printf '#!/bin/sh\n# SPDX-License-Identifier: GPL-2.0-or-later\n# SPDX-FileCopyrightText: 2026 The Snapfit developers\n' >"$work/t/pc/run.sh"
  printf 'not source\n' >"$work/t/docs/level2.keys"
}

# file | its first lines | the file the script must name (nothing: it passes)
cases='
pc/bare.cpp                  | int x;\n                                                                      | pc/bare.cpp
pc/CMakeLists.txt            | add_library(pc)\n                                                             | pc/CMakeLists.txt
pc/half.h                    | // SPDX-License-Identifier: GPL-2.0-or-later\n#pragma once\n                  | pc/half.h
pc/other.js                  | // SPDX-License-Identifier: MIT\n// SPDX-FileCopyrightText: The Snapfit developers\n | pc/other.js
app.metainfo.xml.in          | <?xml version="1.0"?>\n<!-- SPDX-License-Identifier: GPL-2.0-or-later -->\n<!-- SPDX-FileCopyrightText: The Snapfit developers -->\n | app.metainfo.xml.in
good.metainfo.xml.in         | <?xml version="1.0"?>\n<!-- SPDX-License-Identifier: CC0-1.0 -->\n<!-- SPDX-FileCopyrightText: The Snapfit developers -->\n |
scripts/tool                 | #!/bin/sh\necho hi\n                                                          | scripts/tool
docs/picture.png             | PNG\n                                                                         |
debian/tests/session         | #!/bin/sh\necho hi\n                                                          | debian/tests/session
debian/tests/control         | Tests: session\n                                                             |
debian/snapfit/usr/x.sh      | echo what debhelper installed\n                                              |
obj-x86_64-linux-gnu/a.cpp   | int made_by_cmake;\n                                                         |
'

clean_tree
if ! out=$(bash "$script" "$work/t" 2>&1); then
  echo "FAIL: a tree with every tag is refused: $out"
  fails=$((fails + 1))
fi
tree_cases "$cases"
tree_case_in_checkout pc/bare.cpp 'int x;' pc/bare.cpp
[ $fails = 0 ] && echo "check-licences names every file without its tags"
exit $((fails > 0))
