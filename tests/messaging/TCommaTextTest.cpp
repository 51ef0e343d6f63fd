/*
 * Checks how TCommaText joins and splits comma lists. Each row of a shared table is checked in
 * both directions. Texts that only other writers produce are checked by reading them alone.
 * Name/value lookup within split items is checked last.
 */
#include "messaging/TCommaText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

using Items = std::vector<std::string>;

// Each row: a list and the exact text the other programs on the broker write for it.
struct CommaCase {
    const char* Name;
    Items List;
    std::string Text;
};

// Each row must round-trip exactly. For example, {"", ""} joins to "," because empty items are
// written bare. A single empty item needs the quoted form "" so that it differs from the empty
// list's "". Commas and quotes force quoting, with quotes doubled. Blanks, line breaks and
// non-ASCII letters alone do not force quoting.
const CommaCase Cases[] = {
    {"empty list", {}, ""},
    {"one empty item", {""}, R"("")"},
    {"two empty items", {"", ""}, ","},
    {"empty item in the middle", {"a", "", "b"}, "a,,b"},
    {"trailing empty item", {"a", ""}, "a,"},
    {"plain pairs", {"FileName=receipt.rtm", "Force=1"}, "FileName=receipt.rtm,Force=1"},
    {"comma is quoted", {"LINE1=2,50 EUR", "x"}, R"("LINE1=2,50 EUR",x)"},
    {"quote is doubled", {R"(Name=Bar "Pri Mici")"}, R"("Name=Bar ""Pri Mici""")"},
    {"blanks are not quoted", {"LINE1=  Kava  ", " lead"}, "LINE1=  Kava  , lead"},
    {"line breaks are kept unquoted",
     {"Active=1\nOznakaProstora=P1\r\n"},
     "Active=1\nOznakaProstora=P1\r\n"},
    {"only a quote", {"\""}, R"("""")"},
    {"non-ASCII text", {"LINE1=Čaj s šipkom, žganje"}, R"("LINE1=Čaj s šipkom, žganje")"},
    {"nested comma text", {"KeyList=a,\"b\"", "ReaderId=1"}, R"("KeyList=a,""b""",ReaderId=1)"},
};

TEST(TCommaText, WritesAndReadsTheSharedForm) {
    for (const auto& row : Cases) {
        // Join is checked against the exact text first, then Split must give the same list back. A
        // writer change that still reads back correctly cannot pass unless its text is unchanged.
        EXPECT_EQ(TCommaText::Join(row.List), row.Text) << row.Name;
        EXPECT_EQ(TCommaText::Split(row.Text), row.List) << row.Name;
    }
}

// Texts other writers may produce that ours never does; reading must still be defined.
TEST(TCommaText, ReadsForeignTextsWithoutSurprises) {
    // Only Split is checked here because Join never produces these texts. An unclosed quote keeps
    // everything after it, commas included, in one item.
    const struct {
        const char* Name;
        std::string Text;
        Items List;
    } cases[] = {
        {"unclosed quote takes the rest", R"("a,b)", {"a,b"}},
        {"text after a closing quote starts an item", R"("a"b,c)", {"a", "b", "c"}},
        {"quoted empty between items", R"(a,"",b)", {"a", "", "b"}},
        {"lone comma at the start", ",a", {"", "a"}},
        {"embedded NUL is data", std::string("a\0b,c", 5), {std::string("a\0b", 3), "c"}},
    };
    for (const auto& row : cases)
        EXPECT_EQ(TCommaText::Split(row.Text), row.List) << row.Name;
}

TEST(TCommaText, NameValueItems) {
    // "FileName=a=b.rtm" shows that the name ends at the first '=', so the value keeps any later
    // '='. "plain" has no '=' and is a name with an empty value.
    const Items items = {"FileName=a=b.rtm", "plain", "codelist=vars", "CodeList=other"};
    EXPECT_EQ(TCommaText::NameOf(items[0]), "FileName");
    EXPECT_EQ(TCommaText::ValueOf(items[0]), "a=b.rtm");
    EXPECT_EQ(TCommaText::NameOf(items[1]), "plain");
    EXPECT_EQ(TCommaText::ValueOf(items[1]), "");
    // "codelist=vars" comes before "CodeList=other", so a case-blind first-match lookup for
    // "CodeList" returns "vars".
    EXPECT_EQ(TCommaText::Value(items, "CodeList"), "vars") << "first match, case ignored";
    EXPECT_EQ(TCommaText::Value(items, "plain"), "") << "an item without = has no value";
    EXPECT_EQ(TCommaText::Value(items, "Missing"), "");
}

} // namespace
} // namespace vesk
