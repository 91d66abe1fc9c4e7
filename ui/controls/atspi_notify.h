// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Tells a screen reader on AT-SPI the new description of widget, as the description itself. Qt
// 6.4's bridge sends the object instead of the text with its own event, which Orca cannot speak.
// Does nothing where AT-SPI is not used (Windows, a web page) or no reader listens.
void TellDescriptionChanged(QWidget* widget);
