// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The version of Snapfit, as every program's --version and each replay's header give it.

namespace host {

const char* snapfit_version();

}  // namespace host
