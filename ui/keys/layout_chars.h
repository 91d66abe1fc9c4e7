// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The characters a keyboard layout prints on one physical key: what each platform's keymap
// lookup gives, and what the entry fields decide by.

#include <QChar>

struct LayoutChars {
    QChar level0; // the key alone
    QChar level1; // the key with Shift
};
