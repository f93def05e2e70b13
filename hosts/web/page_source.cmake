# SPDX-License-Identifier: GPL-2.0-or-later
# SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
# Writes the source of the page beside it, as the GPL asks of what is served: the files of the
# tree it was built from (in a git checkout its tracked files as they are on disk, edits
# included; in a release, every file but what a build makes), as snapfit-<version>/... in a
# tar.gz whose bytes depend on the files alone. Run with -DROOT, -DVERSION, -DDATE (the
# release's day, the files' time) and -DOUTPUT; the file is rewritten only when it changes.
execute_process(COMMAND git -C ${ROOT} rev-parse --show-toplevel
  OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE not_git ERROR_QUIET)
file(REAL_PATH ${ROOT} root)
if(NOT not_git AND top STREQUAL root)
  execute_process(COMMAND git -C ${ROOT} ls-files OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" listed "${listed}")
  set(files "")
  foreach(f ${listed})
    # A tracked file deleted in the tree is not part of what was built.
    if(EXISTS ${ROOT}/${f} AND NOT IS_DIRECTORY ${ROOT}/${f})
      list(APPEND files ${f})
    endif()
  endforeach()
else()
  file(GLOB_RECURSE found RELATIVE ${ROOT} LIST_DIRECTORIES false ${ROOT}/*)
  set(files "")
  foreach(f ${found})
    if(NOT f MATCHES "^(build[^/]*|obj-[^/]*|\\.git)/|/node_modules/|^debian/(\\.debhelper|build|tmp|snapfit[^/]*)/")
      list(APPEND files ${f})
    endif()
  endforeach()
endif()
list(SORT files)
string(REPLACE ";" "\n" list_text "${files}")
file(WRITE ${OUTPUT}.list "${list_text}\n")
execute_process(
  COMMAND tar --create --sort=name --mtime=${DATE}T00:00:00Z --owner=0 --group=0 --numeric-owner
          --mode=u+rw,go+r,go-w --transform=s,^,snapfit-${VERSION}/, --directory=${ROOT}
          --files-from=${OUTPUT}.list --file=${OUTPUT}.tar
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND gzip -9nf ${OUTPUT}.tar COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE ${OUTPUT}.tar.gz ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tar.gz ${OUTPUT}.list)
