# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time, after the rest of the site is in place: writes sw.js listing every file of
# the site under a cache name made from their contents.
set(site $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})
file(GLOB_RECURSE files RELATIVE ${site} ${site}/*)
list(REMOVE_ITEM files sw.js)
list(FILTER files EXCLUDE REGEX "\\.(gz|br)$")
if(NOT files)
    message(FATAL_ERROR "No site in ${site}: install with an absolute --prefix")
endif()
list(SORT files)
set(digest_input "")
set(AVSTAND_SITE_FILES "  \"./\",\n")
foreach(f IN LISTS files)
    file(SHA256 ${site}/${f} sum)
    string(APPEND digest_input "${sum}  ${f}\n")
    string(APPEND AVSTAND_SITE_FILES "  \"./${f}\",\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING ${digest} 0 16 AVSTAND_SITE_VERSION)
configure_file(${AVSTAND_SW_IN} ${site}/sw.js @ONLY)
message(STATUS "Site ${AVSTAND_SITE_VERSION}: ${site}")
