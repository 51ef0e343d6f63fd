/*
 * Checks how TDocumentProperties::FromText turns newline-separated type property tokens into
 * flags. A parameterized test reads back every flag index up to kDocumentPropertyCount and
 * compares the whole set with the expected one. This covers tokens that contain other tokens,
 * letter case, tokens with no flag and empty text. A second test joins a long token list into one
 * text and checks the total flag count and three single flags.
 */
#include "documents/TDocumentProperties.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vesk {
namespace {

using P = TDocumentProperty;

// One case: the property text and the exact set of flags it must switch on.
struct TTokenCase {
    std::string Text;
    std::set<P> Flags;
};

class TDocumentPropertiesTokenTest : public ::testing::TestWithParam<TTokenCase> {};

// Tokens match as plain substrings, so a longer token switches on the shorter ones it holds;
// the exact set is checked so that a stray extra flag fails too.
TEST_P(TDocumentPropertiesTokenTest, SwitchesOnExactlyTheFlagsWhoseTokensOccur) {
    const auto& c = GetParam();
    const auto properties = TDocumentProperties::FromText(c.Text);
    std::set<P> actual;
    // Flags are enumerated by index, relying on TDocumentProperty values running from 0 up to
    // kDocumentPropertyCount - 1.
    for (int i = 0; i < kDocumentPropertyCount; ++i) {
        if (properties.Has(static_cast<P>(i))) {
            actual.insert(static_cast<P>(i));
        }
    }
    EXPECT_EQ(actual, c.Flags) << c.Text;
}

// INPUT_NO_TAX, NO_DISCOUNT and PRINT_LABELS_QUANTITY each also switch on the shorter flag whose
// token they contain; NO_PRINT alone sets two flags; MOVE_PAY and TDR_INCLUDE map to flags with
// other names; lowercase text, FORCE_SERVICES and empty text set none, so matching is
// case-sensitive. Cases are named by position, case0 to case9.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TDocumentPropertiesTokenTest,
    ::testing::Values(
        TTokenCase{"INPUT_NO_TAX\n", {P::dpInputNoTax, P::dpNoTax}},
        TTokenCase{"NO_DISCOUNT\n", {P::dpNoDiscount, P::dpDiscount}},
        TTokenCase{"PRINT_LABELS_QUANTITY\n", {P::dpPrintLabelsQuantity, P::dpPrintLabels}},
        TTokenCase{"NO_PRINT\n", {P::dpNoPrint, P::dpNoPrintDoc}},
        TTokenCase{"PAYMENT\nAUTO_PAY\n", {P::dpPayment, P::dpAutoPay}},
        TTokenCase{"MOVE_PAY\n", {P::dpCopyPayments}},
        TTokenCase{"TDR_INCLUDE\nDEL_LASTDOC\n", {P::dpTdeInclude, P::dpDeleteLastDoc}},
        TTokenCase{"high_precision\n", {}}, TTokenCase{"FORCE_SERVICES\n", {}}, TTokenCase{"", {}}),
    [](const auto& row) { return "case" + std::to_string(row.index); });

// Joins the full token list into one text to check how many flags it switches on altogether.
TEST(TDocumentPropertiesTest, EveryTokenTogetherSetsAllFlagsButForceServices) {
    const std::vector<std::string> tokens = {"NO_PRINT",
                                             "DIRECT_PRINT",
                                             "PRINT_LABELS_QUANTITY",
                                             "PRINT_LABELS_INTERNAL",
                                             "ASSIGNED",
                                             "PLANNER",
                                             "PAYMENT",
                                             "AUTO_PAY",
                                             "PAY_PRINT",
                                             "DIRECT_LINK",
                                             "NO_LINK",
                                             "DISCOUNT",
                                             "KONSIG_FROM",
                                             "KONSIG_TO",
                                             "UPDATE_KONS_STOCK",
                                             "INVERTED_STOCK_CHANGE",
                                             "PRICE_RETAIL_RECALC",
                                             "PRICE_PURCHASE_RECALC",
                                             "PRICE_PURCHASE_INPUT",
                                             "SERIAL_NUMBERS",
                                             "LOT_NUMBER",
                                             "BILL_OF_MATERIALS",
                                             "PRODUCTION_ORDER",
                                             "DIRECT_DETAIL",
                                             "PRODUCTION_SHEET",
                                             "PACKING_LIST",
                                             "IGNORE_STOCKS",
                                             "STOCK_PRICE_RECALC",
                                             "INVENTORY_RESULT",
                                             "INVENTORY_DIFF",
                                             "INVENTORY_CORRECTION",
                                             "HIGH_PRECISION",
                                             "INSTALLMENT",
                                             "WARNING",
                                             "SUMMARY",
                                             "SAVE_FILE",
                                             "SKIP_PRICE_CALC",
                                             "CLOSE_ON_USE",
                                             "NO_DIRECT_CREATE",
                                             "NO_DUPLICATE_LINK",
                                             "SELECT_TAX",
                                             "UPDATE_SUPPLIER",
                                             "CHECK_PARTNER",
                                             "NO_QTY",
                                             "SHOW_EXPENSES",
                                             "ALLOW_NEW_ITEM",
                                             "PURCHASE_TO_RETAIL",
                                             "RETAIL_TO_PURCHASE",
                                             "INTERNAL_MOVE",
                                             "INPUT_NO_TAX",
                                             "NO_INPUT_PRICE",
                                             "NO_EDIT",
                                             "NO_CASH_EDIT",
                                             "VERSIONS",
                                             "USE_FACTORS",
                                             "SKIP_NIVELACIJA",
                                             "INVERT_QTY",
                                             "HIDDEN",
                                             "STATS_INCLUDE",
                                             "STATS_EXCLUDE",
                                             "TDR_INCLUDE",
                                             "TDR_EXCLUDE",
                                             "DEL_ANYDOC",
                                             "DEL_LASTDOC",
                                             "SORT_SERVICES",
                                             "SYNC_TO_DEV",
                                             "SYNC_FROM_DEV",
                                             "LOT_DATES",
                                             "WARN_ON_STOCK",
                                             "EXPORT_ACCOUNT",
                                             "TAX_REPORT",
                                             "CUSTOM_RUN",
                                             "TAX_NOSAVE",
                                             "COPY_INSTALLMENTS",
                                             "HOSTEL",
                                             "MOVE_PAY",
                                             "PROFORMA",
                                             "OFFER",
                                             "SHARED_EXPENSE",
                                             "NO_DISCOUNT",
                                             "TRACK_USED",
                                             "TRACK_COLOR",
                                             "TRACK_USING",
                                             "UPDATE_RETAIL",
                                             "ADD_SERIALS",
                                             "ATTACHMENTS",
                                             "KEEP_SERIAL",
                                             "CALC_FROM_TAX",
                                             "SHARE_FROM_COUNT",
                                             "CALC_DATE_SENT",
                                             "CUSTOM_PARTNER",
                                             "MULTI_DB",
                                             "SEND_LINKED_DOCS",
                                             "FORCE_SERVICES"};
    // Each token ends with a newline, the same form the case texts use.
    std::string text;
    for (const auto& token : tokens) {
        text += token + "\n";
    }
    const auto properties = TDocumentProperties::FromText(text);
    // Ninety-four tokens go in; FORCE_SERVICES sets nothing, while NO_PRINT, INPUT_NO_TAX and
    // PRINT_LABELS_QUANTITY each switch on an extra flag as the cases above show, which is how 93
    // tokens reach 96 flags if each other token sets one.
    EXPECT_EQ(properties.Count(), 96u);
    // FORCE_SERVICES sets no flag even next to all the others.
    EXPECT_FALSE(properties.Has(P::dpForceServices));
    // Tokens that also switch on a second flag keep their own flag set.
    EXPECT_TRUE(properties.Has(P::dpInputNoTax));
    EXPECT_TRUE(properties.Has(P::dpNoPrint));
}

} // namespace
} // namespace vesk
