/*
 * Drives the login loop with a scripted pad and checker: the first accepted PIN logs in, four
 * refusals exhaust it, and a cancel stops it. TScriptedLogin hands the loop two callbacks over its
 * own fields. One pops the next typed entry, and the other records each checked PIN and compares
 * it with AcceptedPin.
 */
#include "pos/TLoginLoop.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace vesk {
namespace {

/// Plays typed PINs in order (nullopt is a cancel) and records what was checked.
struct TScriptedLogin {
    std::deque<std::optional<std::string>> Typed;
    std::string AcceptedPin;
    std::vector<std::string> Checked;

    TLoginLoop Loop() {
        return TLoginLoop(
            [this]() -> std::optional<std::string> {
                // An empty script means the loop asked for more pads than planned. The failure is
                // recorded, and a cancel is returned so the loop still ends.
                if (Typed.empty()) {
                    ADD_FAILURE() << "the pad was shown more often than expected";
                    return std::nullopt;
                }
                auto pin = Typed.front();
                Typed.pop_front();
                return pin;
            },
            [this](const std::string& pin) {
                Checked.push_back(pin);
                return pin == AcceptedPin;
            });
    }
};

TEST(TLoginLoopTest, StopsAtTheFirstAcceptedPin) {
    TScriptedLogin login{{"1111", "2222", "9999"}, "2222", {}};
    auto loop = login.Loop();
    EXPECT_EQ(loop.Run(), TLoginOutcome::LoggedIn);
    EXPECT_EQ(loop.Attempts(), 2);
    EXPECT_EQ(login.Checked, (std::vector<std::string>{"1111", "2222"}));
}

// Four wrong PINs end the login; a fifth pad is never shown.
TEST(TLoginLoopTest, FourWrongPinsExhaustTheLogin) {
    TScriptedLogin login{{"1", "2", "3", "4", "2222"}, "2222", {}};
    auto loop = login.Loop();
    EXPECT_EQ(loop.Run(), TLoginOutcome::Exhausted);
    EXPECT_EQ(loop.Attempts(), 4);
    // The accepted PIN stays unread, so the loop stopped after the fourth refusal.
    EXPECT_EQ(login.Typed.size(), 1u);
}

TEST(TLoginLoopTest, CancelEndsWithoutACheck) {
    TScriptedLogin login{{"1", std::nullopt}, "2222", {}};
    auto loop = login.Loop();
    EXPECT_EQ(loop.Run(), TLoginOutcome::Cancelled);
    // The nullopt that stands for cancel never reaches the checker.
    EXPECT_EQ(login.Checked, (std::vector<std::string>{"1"}));
}

} // namespace
} // namespace vesk
