// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the key tables of the platforms' key mappings check of each decision.

#include "ui/controls/numedit.h"

#include <gtest/gtest.h>

// d inserts ch; for ch 0, it inserts nothing.
inline void ExpectInserts(const NumKeyDecision& d, char16_t ch) {
    if (ch == 0) {
        EXPECT_NE(d.action, NumKeyAction::Insert)
            << "inserted " << static_cast<int>(d.ch.unicode());
        return;
    }
    EXPECT_EQ(d.action, NumKeyAction::Insert);
    EXPECT_EQ(d.ch, QChar(ch));
}
