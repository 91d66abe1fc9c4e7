# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run at install time: Qt's bare.html with the worker's registration after its loader, as
# bare.html and as the folder's index.html (the worker caches "./" too).
set(site $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX})
file(READ ${AVSTAND_BARE_HTML} html)
set(loader "<script type=\"text/javascript\" src=\"qtloader.js\"></script>")
string(FIND "${html}" "${loader}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${AVSTAND_BARE_HTML} loads no qtloader.js")
endif()
string(REPLACE "${loader}" "${loader}<script src=\"register-worker.js\"></script>" html "${html}")
file(WRITE ${site}/bare.html "${html}")
file(WRITE ${site}/index.html "${html}")
