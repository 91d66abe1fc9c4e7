# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time, after the site is in place: beside each text or program file of more than
# a kilobyte, the same compressed with gzip (FILE.gz) and with brotli (FILE.br), for servers that
# send a file's compressed twin to a browser that accepts it. Each is kept only where it is
# smaller. No time stamps or names inside, so the same site gives the same files.
set(site $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})
find_program(GZIP gzip REQUIRED)
find_program(BROTLI brotli REQUIRED)
file(GLOB_RECURSE files ${site}/*.wasm ${site}/*.js ${site}/*.html ${site}/*.css ${site}/*.svg
     ${site}/*.webmanifest ${site}/*.txt)
foreach(f IN LISTS files)
    file(SIZE ${f} size)
    if(size LESS 1024)
        continue()
    endif()
    execute_process(COMMAND ${GZIP} -9 -n -k -f ${f} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${BROTLI} -q 11 -k -f ${f} COMMAND_ERROR_IS_FATAL ANY)
    foreach(twin ${f}.gz ${f}.br)
        file(SIZE ${twin} twin_size)
        if(NOT twin_size LESS size)
            file(REMOVE ${twin})
        endif()
    endforeach()
endforeach()
