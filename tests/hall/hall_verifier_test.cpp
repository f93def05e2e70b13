// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The verifier's supervision of its child: whatever the child does (crashes, hangs, spins,
// floods its output, outgrows its memory, says nonsense), that replay is refused with the
// reason and the verifier goes on to verify the next with the game's own child.
#include <gtest/gtest.h>

#include "hall/verifier.h"
#include "tests/hall/hall_fixture.h"
#include "tests/support/run_program.h"

namespace {

TEST(HallVerifier, AChildThatMisbehavesRefusesItsReplayAndNothingElse) {
    testing_support::ScratchDir scratch;
    hall::Limits limits;
    limits.cpu_seconds = 1;
    limits.wall_seconds = 3;
    limits.memory_bytes = size_t{256} << 20;
    const hall::Verifier bad(SNAPFIT_MISBEHAVING_VERIFIER, SNAPFIT_GAME_DATA, SNAPFIT_SCORE_FILE,
                             scratch.path(), limits);
    struct Case {
        const char* what;
        const char* reason;
    };
    for (const Case& c :
         {Case{"crash", "the game's verifier crashed on this replay (Segmentation fault)"},
          Case{"hang", "the replay took longer to play through than the hall waits (3 s)"},
          Case{"spin", "the replay needs more work to play through than the hall gives one (1 s"},
          Case{"flood", "the game's verifier said more than any verdict is"},
          Case{"grow", "the game's verifier crashed on this replay (Aborted)"},
          Case{"garble", "the game's verifier ended without a verdict"},
          Case{"anything else", "the game's verifier ended without a verdict (status 9)"}}) {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizers' builds set no memory limit: they reserve far more than any limit.
        if (std::string(c.what) == "grow") continue;
#endif
        const hall::Outcome o = bad.verify(std::string(c.what) + "\n");
        EXPECT_FALSE(o.verified) << c.what;
        EXPECT_EQ(o.reason.substr(0, std::string(c.reason).size()), c.reason) << c.what;
    }
    const hall::Verifier good(SNAPFIT_HALL, SNAPFIT_GAME_DATA, SNAPFIT_SCORE_FILE, scratch.path(), limits);
    const hall::Outcome o = good.verify(hall_test::Replays::get().pat2);
    EXPECT_TRUE(o.verified) << o.reason;
    ASSERT_TRUE(o.results);
    EXPECT_EQ(o.results->matches.at(0).players.at(0).score, 3240);
    // Where the hall itself fails (here: no folder for the replay), the replay is not refused:
    // it waits to be taken again.
    const hall::Verifier homeless(SNAPFIT_HALL, SNAPFIT_GAME_DATA, SNAPFIT_SCORE_FILE, scratch.file("gone"),
                                  limits);
    const hall::Outcome failed = homeless.verify(hall_test::Replays::get().pat2);
    EXPECT_TRUE(failed.hall_failed);
    EXPECT_EQ(failed.reason.rfind("the hall could not verify it: cannot make a folder", 0), 0U)
        << failed.reason;
    // Each verification's folder is gone afterwards.
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

}  // namespace
