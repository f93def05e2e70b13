# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Writes the page's index.html; the tests' page (-DHOOKS=1) loads the tests' hooks besides.
# Run with -DINPUT, -DOUTPUT and -DHOOKS.
file(READ ${INPUT} html)
if(HOOKS)
  set(main "<script type=\"module\" src=\"snapfit-main.js\"")
  string(FIND "${html}" "${main}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${INPUT} loads no snapfit-main.js")
  endif()
  string(REPLACE "${main}" "<script type=\"module\" src=\"snapfit-test-hooks.js\"></script>\n${main}" html "${html}")
endif()
file(WRITE ${OUTPUT} "${html}")
