// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the ink of a text as GDI draws it in a face at a character height, as rows of "#" and
// "." cropped to the ink, after a line with the face GDI chose: gdi_ink.exe <face> <height>
// <text>. The Wine end-to-end tests compare the window's texts with it, to tell Tahoma from a
// substitute.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 4)
        return 2;
    const int w = 800, h = 64;
    HDC dc = CreateCompatibleDC(NULL);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DWORD* bits = NULL;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, (void**)&bits, NULL, 0);
    SelectObject(dc, bmp);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
    HFONT font = CreateFontW(-_wtoi(argv[2]), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0,
                             0, argv[1]);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, 8, 8, argv[3], (int)wcslen(argv[3]));
    GdiFlush();
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const DWORD p = bits[y * w + x];
            const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (r < 100 && g < 100 && b < 100) {
                if (x < left)
                    left = x;
                if (x > right)
                    right = x;
                if (y < top)
                    top = y;
                if (y > bottom)
                    bottom = y;
            }
        }
    wchar_t face[LF_FACESIZE];
    GetTextFaceW(dc, LF_FACESIZE, face);
    printf("%ls\n", face);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const DWORD p = bits[y * w + x];
            const int dark =
                ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
            putchar(dark ? '#' : '.');
        }
        putchar('\n');
    }
    return 0;
}
