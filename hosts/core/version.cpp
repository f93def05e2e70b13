// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/core/version.h"

namespace host {

// From project() in the top CMakeLists.txt.
const char* snapfit_version() {
    return SNAPFIT_VERSION;
}

}  // namespace host
