# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads the NEWS file at the top of the checkout, the one place where releases are described,
# and writes what the package and the software centres show of it: the AppStream <release>
# elements of the metainfo and the Debian changelog.
#
# NEWS is in the text format of AppStream's NEWS files, one entry per release, newest first:
#
#   Version 1.0.0.0
#   ~~~~~~~~~~~~~~~
#   Released: 2026-12-14
#
#   Features:
#    * A change, in one or more lines;
#      the lines after the first indented by three blanks.
#    * The next change.
#
# ("Bugfixes:" and "Notes:" are the other sections appstreamcli knows.) Lines stay within 79
# columns, so that the changelog's, indented one blank further, stay within Debian's 80.
#
# appstreamcli news-to-metainfo writes the releases into the metainfo. No packaged tool writes a
# Debian changelog from such a file (dch adds entries dated the day it runs, signed by whoever
# runs it), so that conversion is done here: each release becomes an entry signed by the
# package's maintainer, dated by date(1), with the changes as they stand in NEWS.

# news_convert(NEWS_FILE PACKAGE MAINTAINER METAINFO_IN METAINFO_OUT CHANGELOG_OUT
#              LATEST_VERSION_VAR)
# writes METAINFO_IN with the releases of NEWS_FILE to METAINFO_OUT, the Debian changelog to
# CHANGELOG_OUT, and sets LATEST_VERSION_VAR to the newest release's version. A line NEWS does
# not allow, or a date no calendar has, stops the configuration, so a malformed entry never
# reaches a package.
# The function compares its state with quoted words, which must not be taken for variables also
# where the including file's policies are older (a script run with cmake -P).
cmake_policy(PUSH)
cmake_policy(SET CMP0054 NEW)
function(news_convert news package maintainer metainfo_in metainfo changelog version_var)
    find_program(APPSTREAMCLI appstreamcli REQUIRED)
    find_program(DATE date REQUIRED)
    file(READ "${news}" text)
    # Lists are split at semicolons; the text's own are kept out of the way meanwhile.
    string(REPLACE ";" "<semicolon>" text "${text}")
    string(REPLACE "\n" ";" lines "${text}")

    set(debian "")
    set(latest "")
    # Where the reader stands: before any release, after its "Version" line, after its
    # underline, or among its changes (after its "Released" line).
    set(state none)
    set(in_change FALSE)
    set(lineno 0)
    macro(_news_end_entry)
        if(state STREQUAL "changes")
            string(APPEND debian "\n -- ${maintainer}  ${signed}\n")
        endif()
    endmacro()
    foreach(line IN LISTS lines)
        math(EXPR lineno "${lineno} + 1")
        string(REPLACE "<semicolon>" ";" line "${line}")
        string(LENGTH "${line}" length)
        if(length GREATER 79)
            message(FATAL_ERROR "${news}:${lineno}: longer than 79 columns")
        endif()
        if((state STREQUAL "none" OR state STREQUAL "changes")
           AND line MATCHES "^Version ([0-9][0-9.]*)$")
            _news_end_entry()
            set(version ${CMAKE_MATCH_1})
            set(state version)
        elseif(state STREQUAL "version" AND line MATCHES "^~+$")
            set(state underlined)
        elseif(state STREQUAL "underlined"
               AND line MATCHES "^Released: ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
            # date(1) refuses a day the month does not have, and writes the date as Debian's
            # changelog wants it (RFC 5322, in English whatever the locale).
            execute_process(COMMAND ${DATE} -u -R -d ${CMAKE_MATCH_1}
                            OUTPUT_VARIABLE signed OUTPUT_STRIP_TRAILING_WHITESPACE
                            ERROR_QUIET RESULT_VARIABLE failed)
            if(failed)
                message(FATAL_ERROR "${news}:${lineno}: no such date")
            endif()
            if(latest STREQUAL "")
                set(latest ${version})
            else()
                string(APPEND debian "\n")
            endif()
            string(APPEND debian "${package} (${version}) unstable; urgency=medium\n\n")
            set(state changes)
            set(in_change FALSE)
        elseif(line STREQUAL "")
            continue()
        elseif(state STREQUAL "changes" AND line MATCHES "^[A-Z][a-z]+:$")
            # A section's heading: AppStream's, not the changelog's.
            set(in_change FALSE)
        elseif(state STREQUAL "changes" AND line MATCHES "^ \\* [^ ]")
            string(APPEND debian " ${line}\n")
            set(in_change TRUE)
        elseif(in_change AND line MATCHES "^   [^ ]")
            string(APPEND debian " ${line}\n")
        else()
            message(FATAL_ERROR "${news}:${lineno}: neither a release heading (Version, its "
                                "underline of ~ and Released: YYYY-MM-DD), a section (Features:), "
                                "a change ( * ...) nor its continuation (three blanks): ${line}")
        endif()
    endforeach()
    _news_end_entry()
    if(latest STREQUAL "")
        message(FATAL_ERROR "${news}: no release")
    endif()

    execute_process(COMMAND ${APPSTREAMCLI} news-to-metainfo --format text
                            ${news} ${metainfo_in} ${metainfo}
                    OUTPUT_VARIABLE out ERROR_VARIABLE out RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "${news}: appstreamcli news-to-metainfo refuses it: ${out}")
    endif()
    file(WRITE "${changelog}" "${debian}")
    set(${version_var} ${latest} PARENT_SCOPE)
endfunction()
cmake_policy(POP)
