// SPDX-FileCopyrightText: 2026 The Avstand developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A key lookup that reaches up into the controls, which the layout check must refuse.
#include "../controls/numedit.h"
