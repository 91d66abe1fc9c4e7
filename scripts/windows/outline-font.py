#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 The Avstand developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Copies a TrueType font without its embedded bitmap strikes: outline-font.py SOURCE TARGET.

Wine's GDI draws a strike with the strike's own advances but reports the outline's to programs
(GetCharWidth, GetTextExtentPoint, GetGlyphOutline's metrics); without strikes the two agree, as
they do on Windows."""

import sys

from fontTools.ttLib import TTFont

font = TTFont(sys.argv[1])
for table in ("EBDT", "EBLC", "EBSC"):
    if table in font:
        del font[table]
font.save(sys.argv[2])
