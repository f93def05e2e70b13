// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The game's message pairs: two zero-terminated lines stored one after the other, the form the
// message panel takes.
namespace game::messages {

inline constexpr char do_your_best[] = "Do your best.\0Good Luck!";
inline constexpr char watch_the_clock[] = "Watch the clock.\0Good Luck!";
inline constexpr char you_did_it[] = "YOU DID IT!\0A PERFECT FIT!";
inline constexpr char out_of_time[] = "You're out of time!\0Too bad!";
inline constexpr char champion[] = "You are a\0Champion!";
inline constexpr char tie_game[] = "Tie Game.\0You both win!";
inline constexpr char both_lose[] = "OUT OF TIME.\0You both lose!";
inline constexpr char fastest[] = "You finished the\0game the fastest!";

}  // namespace game::messages
