// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Asks a window for its UI Automation provider, as a screen reader's first question does:
// WM_GETOBJECT with UiaRootObjectId, sent to the top-level window of the given title, and waited
// for. The program answers with its provider, which the stand-in for uiautomationcore.dll
// records.
//
//     uia_probe.exe TITLE      exit code 0 when answered, 2 when there is no such window

#include <windows.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2)
        return 1;
    HWND hwnd = FindWindowW(nullptr, argv[1]);
    if (!hwnd)
        return 2;
    DWORD_PTR result = 0;
    constexpr LPARAM kRootObjectId = -25;
    if (!SendMessageTimeoutW(hwnd, WM_GETOBJECT, 0, kRootObjectId, SMTO_BLOCK, 60000, &result))
        return 3;
    return result != 0 ? 0 : 4;
}
