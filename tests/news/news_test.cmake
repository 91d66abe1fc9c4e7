# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The conversion of NEWS into the AppStream releases and the Debian changelog, run as a script:
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P news_test.cmake
# With -DCASE=NAME it converts one of the malformed files below instead, which must stop it.
include(${SOURCE_DIR}/dist/news.cmake)

function(expect_equal what actual expected)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what}:\n--- got\n${actual}\n--- expected\n${expected}")
    endif()
endfunction()

# A metainfo file with no releases yet, as the build's is before the conversion.
file(WRITE ${WORK_DIR}/in.xml [[<?xml version="1.0" encoding="UTF-8"?>
<component type="desktop-application">
  <id>org.example.Test</id>
  <name>Test</name>
  <releases/>
</component>
]])
# Converts the NEWS text given; sets changelog, releases (the metainfo's <releases> element)
# and version in the caller.
function(convert text)
    file(WRITE ${WORK_DIR}/NEWS "${text}")
    news_convert(${WORK_DIR}/NEWS avstand "Ola Nordmann <ola@example.org>" ${WORK_DIR}/in.xml
                 ${WORK_DIR}/out.xml ${WORK_DIR}/changelog v)
    file(READ ${WORK_DIR}/changelog c)
    file(READ ${WORK_DIR}/out.xml m)
    string(REGEX MATCH "<releases>.*</releases>" m "${m}")
    set(changelog "${c}" PARENT_SCOPE)
    set(releases "${m}" PARENT_SCOPE)
    set(version "${v}" PARENT_SCOPE)
endfunction()

set(head "Version 1.0\n~~~~~~~~~~~\nReleased:")
set(bad_heading "avstand 1.0 14.12.2026\n\n  * A change.\n")
set(bad_date "${head} 2026-13-01\n\nFeatures:\n * A change.\n")
set(bad_day "${head} 2026-02-30\n\nFeatures:\n * A change.\n")
set(no_leap_day "${head} 2100-02-29\n\nFeatures:\n * A change.\n")
set(bad_indent "${head} 2026-12-14\n\nFeatures:\n * A change\n  badly continued.\n")
set(stray_text "Some words before any release.\n")
set(too_long "${head} 2026-12-14\n\nFeatures:\n * ${SOURCE_DIR}${SOURCE_DIR}${SOURCE_DIR}0123456789012345678901234567890123456789012345678901234567890123456789012345678901234\n")
set(empty "\n")
# Well-formed lines, but no section for the change: only appstreamcli knows.
set(no_section "${head} 2026-12-14\n\n * A change.\n")
if(DEFINED CASE)
    convert("${${CASE}}")
    message(STATUS "${CASE} was accepted")
    return()
endif()

# The changelog's dates, each with its weekday, across the turns of month, year and century,
# leap days included.
foreach(row "2026-12-14|Mon, 14 Dec 2026" "2000-02-29|Tue, 29 Feb 2000" "1900-03-01|Thu, 01 Mar 1900"
            "2024-01-01|Mon, 01 Jan 2024" "2024-02-29|Thu, 29 Feb 2024" "2023-12-31|Sun, 31 Dec 2023"
            "2100-02-28|Sun, 28 Feb 2100" "2025-03-01|Sat, 01 Mar 2025")
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 date)
    list(GET row 1 expected)
    convert("${head} ${date}\n\nFeatures:\n * A change.\n")
    string(REGEX MATCH "\n -- [^\n]*" signature "${changelog}")
    expect_equal("signature of ${date}" "${signature}"
                 "\n -- Ola Nordmann <ola@example.org>  ${expected} 00:00:00 +0000")
endforeach()

# Two releases, newest first; a change over several lines, two sections, and the characters
# that CMake lists and XML treat specially.
convert("Version 1.1
~~~~~~~~~~~
Released: 2027-02-01

Features:
 * Faster; smaller.
 * Spacing <F2/F1> & more,
   over two lines.

Bugfixes:
 * A fix.

Version 1.0
~~~~~~~~~~~
Released: 2026-12-04

Features:
 * First.
")
expect_equal("latest version" "${version}" "1.1")
expect_equal("changelog" "${changelog}" "avstand (1.1) unstable; urgency=medium

  * Faster; smaller.
  * Spacing <F2/F1> & more,
    over two lines.
  * A fix.

 -- Ola Nordmann <ola@example.org>  Mon, 01 Feb 2027 00:00:00 +0000

avstand (1.0) unstable; urgency=medium

  * First.

 -- Ola Nordmann <ola@example.org>  Fri, 04 Dec 2026 00:00:00 +0000
")
# Debian's own reader takes it, both entries.
find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${WORK_DIR}/changelog --all --format rfc822
                OUTPUT_VARIABLE parsed ERROR_VARIABLE complaints COMMAND_ERROR_IS_FATAL ANY)
expect_equal("dpkg-parsechangelog's complaints" "${complaints}" "")
string(REGEX MATCHALL "\nVersion: [^\n]*|\nDate: [^\n]*" read "\n${parsed}")
expect_equal("entries as dpkg reads them" "${read}"
             "\nVersion: 1.1;\nDate: Mon, 01 Feb 2027 00:00:00 +0000;\nVersion: 1.0;\nDate: Fri, 04 Dec 2026 00:00:00 +0000")
# The releases, newest first, with their dates and changes, each change in one line.
string(REGEX MATCHALL "<release [^>]*>|<li>[^<]*</li>" got "${releases}")
expect_equal("releases" "${got}" [[<release type="stable" version="1.1" date="2027-02-01T00:00:00Z">;<li>Faster; smaller.</li>;<li>Spacing &lt;F2/F1&gt; &amp; more, over two lines.</li>;<li>A fix.</li>;<release type="stable" version="1.0" date="2026-12-04T00:00:00Z">;<li>First.</li>]])
message(STATUS "NEWS converted as expected")
