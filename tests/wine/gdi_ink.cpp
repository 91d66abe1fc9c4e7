// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the ink of texts as GDI draws them in a face at a character height, each as rows of "#"
// and "." cropped to the ink and followed by an empty line, after a line with the face GDI chose:
// gdi_ink.exe <face> <height> <text>... The Wine end-to-end tests compare the window's texts
// with it: their glyphs tell Tahoma from a substitute, their widths how Windows spaces them.
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

// Ink: dark in every channel, as the tests read the window's black texts.
static bool Dark(DWORD p) {
    return ((p >> 16) & 0xFF) < 100 && ((p >> 8) & 0xFF) < 100 && (p & 0xFF) < 100;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 4)
        return 2;
    const int w = 1200, h = 96;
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
    wchar_t face[LF_FACESIZE];
    GetTextFaceW(dc, LF_FACESIZE, face);
    printf("%ls\n", face);
    for (int i = 3; i < argc; ++i) {
        PatBlt(dc, 0, 0, w, h, WHITENESS);
        // Each glyph at the previous one's origin plus its width, as Windows places a text drawn
        // without widths of its own. Wine's TextOutW places some glyphs a pixel off the widths
        // it reports (GetCharWidth32W, GetTextExtentPoint32W), so the widths are passed here.
        const int n = (int)wcslen(argv[i]);
        INT* dx = (INT*)calloc(n ? n : 1, sizeof(INT));
        for (int k = 0; k < n; ++k)
            GetCharWidth32W(dc, argv[i][k], argv[i][k], &dx[k]);
        ExtTextOutW(dc, 8, 8, 0, NULL, argv[i], n, dx);
        free(dx);
        GdiFlush();
        int left = w, right = -1, top = h, bottom = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (Dark(bits[y * w + x])) {
                    left = x < left ? x : left;
                    right = x > right ? x : right;
                    top = y < top ? y : top;
                    bottom = y > bottom ? y : bottom;
                }
        for (int y = top; y <= bottom; ++y) {
            for (int x = left; x <= right; ++x)
                putchar(Dark(bits[y * w + x]) ? '#' : '.');
            putchar('\n');
        }
        putchar('\n');
    }
    return 0;
}
