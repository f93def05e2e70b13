// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The input and timing subsystem: keyboard and joystick polls, the timer hook, ticks and
// random numbers.
#include "library/input/field_hint.h"
#include "library/input/input_state.h"
#include "library/input/joystick.h"
#include "library/input/keyboard.h"
#include "library/input/timer.h"
