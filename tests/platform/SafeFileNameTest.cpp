/*
 * Checks that SafeBaseName accepts only a single plain file name. Empty and dot-only names, either
 * kind of slash, a drive prefix, any "..", an embedded NUL and a line break are all rejected.
 * PathInFolder joins a name to the folder only when it passes that check.
 */
#include "platform/SafeFileName.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Names from peers and the database: plain names pass, anything that could reach another
// folder does not.
TEST(SafeFileNameTest, OnlyPlainBaseNamesPass) {
    struct Case {
        std::string Name;
        bool Safe;
    };
    // ".hidden" passes, while "a..b" fails even though it is not a parent step. The NUL case uses
    // the length constructor so that the byte stays in the string.
    const std::vector<Case> cases = {
        {"Racun.rtm", true},
        {"Logo firme.png", true},
        {"Šablona-č.rtm", true},
        {".hidden", true},
        {"", false},
        {".", false},
        {"..", false},
        {"../Racun.rtm", false},
        {"..\\Racun.rtm", false},
        {"Reports/Racun.rtm", false},
        {"Reports\\Racun.rtm", false},
        {"/etc/passwd", false},
        {"C:evil.rtm", false},
        {"a..b", false},
        {std::string("bad\0name", 8), false},
        {"line\nbreak", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeBaseName(c.Name).has_value(), c.Safe) << c.Name;
    EXPECT_EQ(PathInFolder("/srv/reports", "Racun.rtm"),
              std::filesystem::path("/srv/reports/Racun.rtm"));
    EXPECT_EQ(PathInFolder("/srv/reports", "../x"), std::nullopt);
}

} // namespace
} // namespace vesk
