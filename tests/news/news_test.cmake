# SPDX-License-Identifier: GPL-3.0-or-later
# The conversion of NEWS into the Debian changelog and the AppStream releases, run as a script:
#   cmake -DSOURCE_DIR=... -DWORK_DIR=... -P news_test.cmake
# With -DCASE=NAME it converts one of the malformed files below instead, which must stop it.
include(${SOURCE_DIR}/dist/news.cmake)

function(expect_equal what actual expected)
    if(NOT actual STREQUAL expected)
        message(FATAL_ERROR "${what}:\n--- got\n${actual}\n--- expected\n${expected}")
    endif()
endfunction()

set(bad_heading "avstand 1.0 14.12.2026\n\n  * A change.\n")
set(bad_date "avstand 1.0 (2026-13-01)\n\n  * A change.\n")
set(bad_indent "avstand 1.0 (2026-12-14)\n\n  * A change\n   badly continued.\n")
set(stray_text "Some words before any release.\n")
set(too_long "avstand 1.0 (2026-12-14)\n\n  * ${SOURCE_DIR}${SOURCE_DIR}${SOURCE_DIR}0123456789012345678901234567890123456789012345678901234567890123456789012345678901234\n")
set(empty "\n")
if(DEFINED CASE)
    file(WRITE ${WORK_DIR}/NEWS "${${CASE}}")
    news_convert(${WORK_DIR}/NEWS avstand "A <a@b.example>" ${WORK_DIR}/changelog r v)
    message(STATUS "${CASE} was accepted")
    return()
endif()

# Weekdays across the turns of month, year and century, leap days included.
foreach(row "2026 12 14 Mon" "2000 2 29 Tue" "1900 3 1 Thu" "2024 1 1 Mon" "2024 2 29 Thu"
            "2023 12 31 Sun" "2100 2 28 Sun" "2025 3 1 Sat")
    separate_arguments(row)
    list(GET row 0 y)
    list(GET row 1 m)
    list(GET row 2 d)
    list(GET row 3 expected)
    _news_weekday(${y} ${m} ${d} wd)
    expect_equal("weekday of ${y}-${m}-${d}" "${wd}" "${expected}")
endforeach()

# Two releases, newest first; a change over several lines, and the characters that CMake lists
# and XML treat specially.
file(WRITE ${WORK_DIR}/NEWS "avstand 1.1 (2027-02-01)

  * Faster; smaller.
  * Spacing <F2/F1> & more,
    over two lines.

avstand 1.0 (2026-12-04)

  * First.
")
news_convert(${WORK_DIR}/NEWS avstand "Ola Nordmann <ola@example.org>" ${WORK_DIR}/changelog
             releases version)
expect_equal("latest version" "${version}" "1.1")
file(READ ${WORK_DIR}/changelog changelog)
expect_equal("changelog" "${changelog}" "avstand (1.1) unstable; urgency=medium

  * Faster; smaller.
  * Spacing <F2/F1> & more,
    over two lines.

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
expect_equal("releases" "${releases}" [[    <release version="1.1" date="2027-02-01">
      <description>
        <ul>
          <li>Faster; smaller.</li>
          <li>Spacing &lt;F2/F1&gt; &amp; more, over two lines.</li>
        </ul>
      </description>
    </release>
    <release version="1.0" date="2026-12-04">
      <description>
        <ul>
          <li>First.</li>
        </ul>
      </description>
    </release>
]])
message(STATUS "NEWS converted as expected")
