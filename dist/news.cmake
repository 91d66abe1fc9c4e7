# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the NEWS file at the top of the checkout, the one place where releases are described,
# and writes what the package and the software centres show of it: the Debian changelog and the
# AppStream <release> elements.
#
# NEWS holds one entry per release, newest first:
#
#   avstand 1.0.0.0 (2026-12-14)
#
#     * A change, in one or more lines;
#       the lines after the first indented by four blanks.
#     * The next change.
#
# Lines stay within 80 columns, as a Debian changelog's must.

# Day of the week (Sun .. Sat) of a date in the Gregorian calendar, by Sakamoto's method.
function(_news_weekday year month day out)
    set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
    math(EXPR index "${month} - 1")
    list(GET offsets ${index} offset)
    set(y ${year})
    if(month LESS 3)
        math(EXPR y "${y} - 1")
    endif()
    math(EXPR wd "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
    set(names Sun Mon Tue Wed Thu Fri Sat)
    list(GET names ${wd} name)
    set(${out} ${name} PARENT_SCOPE)
endfunction()

function(_news_xml_escape text out)
    string(REPLACE "&" "&amp;" text "${text}")
    string(REPLACE "<" "&lt;" text "${text}")
    string(REPLACE ">" "&gt;" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# news_convert(NEWS_FILE PACKAGE MAINTAINER CHANGELOG_OUT RELEASES_VAR LATEST_VERSION_VAR)
# writes the Debian changelog to CHANGELOG_OUT and sets RELEASES_VAR to the <release> elements
# and LATEST_VERSION_VAR to the newest entry's version. A line NEWS does not allow stops the
# configuration, so a malformed entry never reaches a package.
function(news_convert news package maintainer changelog releases_var version_var)
    file(READ "${news}" text)
    # Lists are split at semicolons; the text's own are kept out of the way meanwhile.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    set(debian "")
    set(releases "")
    set(latest "")
    set(in_entry FALSE)
    set(item "") # the change being read, joined into one line for AppStream
    set(lineno 0)

    # Closes the change being read (for AppStream) and, with end_entry, the entry.
    macro(_news_flush_item)
        if(NOT item STREQUAL "")
            _news_xml_escape("${item}" escaped)
            string(APPEND releases "          <li>${escaped}</li>\n")
            set(item "")
        endif()
    endmacro()
    macro(_news_end_entry)
        if(in_entry)
            _news_flush_item()
            string(APPEND releases "        </ul>\n      </description>\n    </release>\n")
            string(APPEND debian
                   "\n -- ${maintainer}  ${weekday}, ${day2} ${month_name} ${year} 00:00:00 +0000\n")
            set(in_entry FALSE)
        endif()
    endmacro()

    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    foreach(line IN LISTS lines)
        math(EXPR lineno "${lineno} + 1")
        string(REPLACE "<semicolon>" ";" line "${line}")
        string(LENGTH "${line}" length)
        if(length GREATER 80)
            message(FATAL_ERROR "${news}:${lineno}: longer than 80 columns")
        endif()
        if(line MATCHES "^${package} ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
            _news_end_entry()
            set(version ${CMAKE_MATCH_1})
            set(year ${CMAKE_MATCH_2})
            set(iso_date "${year}-${CMAKE_MATCH_3}-${CMAKE_MATCH_4}")
            set(day2 ${CMAKE_MATCH_4}) # two digits, as date -R writes it
            math(EXPR month "${CMAKE_MATCH_3}")
            math(EXPR day "${CMAKE_MATCH_4}")
            if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
                message(FATAL_ERROR "${news}:${lineno}: no such date")
            endif()
            math(EXPR month_index "${month} - 1")
            list(GET months ${month_index} month_name)
            _news_weekday(${year} ${month} ${day} weekday)
            if(latest STREQUAL "")
                set(latest ${version})
            else()
                string(APPEND debian "\n")
            endif()
            string(APPEND debian "${package} (${version}) unstable; urgency=medium\n\n")
            string(APPEND releases
                   "    <release version=\"${version}\" date=\"${iso_date}\">\n"
                   "      <description>\n        <ul>\n")
            set(in_entry TRUE)
        elseif(line STREQUAL "")
            continue()
        elseif(in_entry AND line MATCHES "^  \\* (.+)$")
            _news_flush_item()
            set(item "${CMAKE_MATCH_1}")
            string(APPEND debian "${line}\n")
        elseif(in_entry AND NOT item STREQUAL "" AND line MATCHES "^    ([^ ].*)$")
            string(APPEND item " ${CMAKE_MATCH_1}")
            string(APPEND debian "${line}\n")
        else()
            message(FATAL_ERROR "${news}:${lineno}: neither a release heading "
                                "(${package} VERSION (YYYY-MM-DD)), a change (  * ...) nor its "
                                "continuation (four blanks): ${line}")
        endif()
    endforeach()
    _news_end_entry()
    if(latest STREQUAL "")
        message(FATAL_ERROR "${news}: no release")
    endif()

    file(WRITE "${changelog}" "${debian}")
    set(${releases_var} "${releases}" PARENT_SCOPE)
    set(${version_var} ${latest} PARENT_SCOPE)
endfunction()
