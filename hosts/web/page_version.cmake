# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Writes the page's service worker: its version is a digest of every file it caches, so each
# build that changes any of them is a new version. Run with -DPAGE_DIR, -DTEMPLATE, -DOUTPUT
# and -DFILES (the file names, ;-separated).
set(digests "")
foreach(f ${FILES})
  file(MD5 ${PAGE_DIR}/${f} d)
  string(APPEND digests "${f}:${d};")
endforeach()
string(MD5 all "${digests}")
string(SUBSTRING ${all} 0 16 PAGE_VERSION)
set(PAGE_FILES "'./'")
foreach(f ${FILES})
  if(NOT f STREQUAL "index.html")
    string(APPEND PAGE_FILES ", '${f}'")
  endif()
endforeach()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
