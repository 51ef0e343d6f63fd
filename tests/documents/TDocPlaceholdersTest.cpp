/*
 * Checks that TDocPlaceholders::Replace swaps bracketed tokens for values from one fixed document
 * and a fixed "now". The fixture's document has type 3, business year 2024, id 17 and the date 12
 * March 2024 09:30. The clock reads 5 January 2025. Because the two differ in year and month, a
 * token that reads the wrong source gives the wrong text. Every call goes through Replace, which
 * always passes the Slovenian month names.
 */
#include "documents/TDocPlaceholders.h"

#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

class TDocPlaceholdersTest : public ::testing::Test {
protected:
    // SetUp runs before each test, so the date changed in PreviousMonthCrossesTheYear reaches no
    // other test.
    void SetUp() override {
        document_ = test::MakeDocument(3, {}, {});
        document_->DocType()->Description = "Račun";
        document_->BusinessYear = "2024";
        document_->SetDocId(17);
        document_->SetDateDocument(TDateTime::FromDate(2024, 3, 12, 9, 30));
    }

    std::string Replace(const std::string& text) const {
        return TDocPlaceholders::Replace(text, *document_, now_,
                                         TDocPlaceholders::SlovenianMonthNames());
    }

    std::unique_ptr<TDocument> document_;
    TDateTime now_ = TDateTime::FromDate(2025, 1, 5, 8, 0);
};

TEST_F(TDocPlaceholdersTest, MatchesInAnyLetterCase) {
    EXPECT_EQ(Replace("Najemnina [DOKUMENT_MESEC] [doc_year]"), "Najemnina marec 2024");
}

TEST_F(TDocPlaceholdersTest, EveryPlaceholder) {
    EXPECT_EQ(Replace("[LETO]/[MESEC]"), "2025/januar") << "now, not the document date";
    EXPECT_EQ(Replace("[DOKUMENT_MESEC_PREJSNJI]"), "februar");
    // Gives the first and last day of the document's month as dd.mm.yyyy, and 31 shows that the
    // month's real length is used.
    EXPECT_EQ(Replace("[DOKUMENT_MESEC_PRVI]-[DOKUMENT_MESEC_ZADNJI]"), "01.03.2024-31.03.2024");
    EXPECT_EQ(Replace("[DOKUMENT_POS_LETO] [DOKUMENT_LETO]"), "2024 2024");
    // DOC_UNIQ joins the year, the two-digit month and the id padded to five digits: 2024, 03 and
    // 17 give 2024-03-00017.
    EXPECT_EQ(Replace("[DOC_UNIQ] [DOC_MONTH] [DOC_TYPE] [DOC_TYPE_DESC] [DOC_ID]"),
              "2024-03-00017 03 3 Račun 17");
    EXPECT_EQ(Replace("no placeholder [X]"), "no placeholder [X]");
}

TEST_F(TDocPlaceholdersTest, PreviousMonthCrossesTheYear) {
    // The last day of January 2025 steps back to December, so the previous-month year becomes 2024
    // while the document year stays 2025.
    document_->SetDateDocument(TDateTime::FromDate(2025, 1, 31));
    EXPECT_EQ(Replace("[DOKUMENT_MESEC_PREJSNJI] [DOKUMENT_LETO_PREJSNJI] [DOKUMENT_LETO]"),
              "december 2024 2025");
}

} // namespace
} // namespace vesk
