// Totals, VAT per rate and the discount arithmetic of the working document, checked against
// amounts worked out by hand from the demo café's prices.

#include "sale/TWorkingDocument.h"

#include "SaleFakes.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

using test::MakeDocument;
using test::MakeProduct;

// Net prices as the demo database stores them; the stock item keeps four decimals.
const TSaleProduct kEspresso = MakeProduct(1, "Espresso", 1.311475, 22, 100);     // 1,60
const TSaleProduct kCroissant = MakeProduct(59, "Rogljiček", 1.643836, 9.5, 100); // 1,80
// 1.428571 × 1.05 = 1.49999955, which is 1.50 with VAT at the 5 % rate.
const TSaleProduct kPaper = MakeProduct(85, "Dnevni časopis", 1.428571, 5, 100);  // 1,50

// Turns the hand-worked doubles of the tables into two-decimal Money, so an expected 2.62 compares
// with the document's rounded base and not with a double that is a hair off.
Money Eur(double amount) {
    return Money::FromDouble(amount, 2, RoundingMode::TiesToEven);
}

// One expected VAT row. The test compares it by index, so the list must follow the order in which
// Totals() reports the rates.
struct TTaxExpectation {
    double Rate;
    double Base;
    double Tax;
};

// Build fills the document, Total is the amount with VAT after all discounts, and Name becomes the
// test's suffix through the generator at the end of the instantiation.
struct TTotalsCase {
    const char* Name;
    std::function<void(TWorkingDocument&)> Build;
    double Total;
    std::vector<TTaxExpectation> Taxes;
};

// Appends one row made from the catalogue product with quantity qty; a quantity of 0 gives a row
// that adds nothing to the totals.
void Add(TWorkingDocument& document, const TSaleProduct& product, double qty) {
    document.Append(TWorkingDocument::LineFromProduct(product, qty, 1));
}

class WorkingDocumentTotals : public ::testing::TestWithParam<TTotalsCase> {};

// The size is asserted first so the loop may index both vectors; a rate missing or extra stops the
// case before any per-rate check.
TEST_P(WorkingDocumentTotals, TotalAndVatPerRateToTheCent) {
    const TTotalsCase& c = GetParam();
    TWorkingDocument document(MakeDocument());
    c.Build(document);
    const TSaleTotals& totals = document.Totals();
    EXPECT_EQ(totals.Total, Eur(c.Total));
    ASSERT_EQ(totals.Taxes.size(), c.Taxes.size());
    for (std::size_t i = 0; i < c.Taxes.size(); ++i) {
        SCOPED_TRACE(c.Taxes[i].Rate);
        EXPECT_EQ(totals.Taxes[i].Rate, c.Taxes[i].Rate);
        EXPECT_EQ(totals.Taxes[i].Base, Eur(c.Taxes[i].Base));
        EXPECT_EQ(totals.Taxes[i].Tax, Eur(c.Taxes[i].Tax));
    }
}

INSTANTIATE_TEST_SUITE_P(
    HandComputed, WorkingDocumentTotals,
    ::testing::Values(
        // 2 × 1,3115 = 2,6230 net → 3,20; 1,6438 net → 1,80.
        TTotalsCase{"TwoRates",
                    [](TWorkingDocument& d) {
                        Add(d, kEspresso, 2);
                        Add(d, kCroissant, 1);
                    },
                    5.00,
                    {{22, 2.62, 0.58}, {9.5, 1.64, 0.16}}},
        // 3,9345 → 4,80; 3,2876 → 3,60; 1,4286 → 1,50.
        TTotalsCase{"ThreeRates",
                    [](TWorkingDocument& d) {
                        Add(d, kEspresso, 3);
                        Add(d, kCroissant, 2);
                        Add(d, kPaper, 1);
                    },
                    9.90,
                    {{22, 3.93, 0.87}, {9.5, 3.29, 0.31}, {5, 1.43, 0.07}}},
        // 20 %: 1,3115 × 0,8 = 1,0492; 2 × 1,0492 = 2,0984 → 2,56.
        TTotalsCase{"RowDiscountPercent",
                    [](TWorkingDocument& d) {
                        Add(d, kEspresso, 2);
                        Add(d, kCroissant, 1);
                        // 20 % off the 1.60 price leaves 1.28 with VAT on the row, checked before
                        // the totals are taken.
                        EXPECT_EQ(d.SetDiscountPercent(0, 20), TSaleRefusal::None);
                        EXPECT_DOUBLE_EQ(d.Lines()[0].PriceRetailWithTax, 1.28);
                    },
                    4.36,
                    {{22, 2.10, 0.46}, {9.5, 1.64, 0.16}}},
        // 10 % off the document: 2,6230 × 0,9 = 2,3607 and 3,20 × 0,9 = 2,88; 1,4794 and 1,62.
        TTotalsCase{"DocumentDiscountPercent",
                    [](TWorkingDocument& d) {
                        Add(d, kEspresso, 2);
                        Add(d, kCroissant, 1);
                        d.SetDocumentDiscountPercent(10);
                    },
                    4.50,
                    {{22, 2.36, 0.52}, {9.5, 1.48, 0.14}}},
        // 1,00 of 5,00 is 20 %: 2,56 and 1,44; 1,6438 × 0,8 = 1,3150 → 1,32 + 0,12 (ties even).
        TTotalsCase{"DocumentDiscountInMoney",
                    [](TWorkingDocument& d) {
                        Add(d, kEspresso, 2);
                        Add(d, kCroissant, 1);
                        EXPECT_EQ(d.SetDocumentDiscountAmount(Eur(1)), TSaleRefusal::None);
                    },
                    4.00,
                    {{22, 2.10, 0.46}, {9.5, 1.32, 0.12}}},
        // 10,00 for three: 10 / 3 / 1,22 = 2,7322 net; 3 × 2,7322 = 8,1966 → 10,00.
        TTotalsCase{"LineAmount",
                    [](TWorkingDocument& d) {
                        Add(d, kEspresso, 3);
                        // Amount() must give back the typed 10.00 exactly, even though the net
                        // price behind it keeps only four decimals.
                        EXPECT_EQ(d.SetLineAmount(0, Eur(10)), TSaleRefusal::None);
                        EXPECT_EQ(d.Lines()[0].Amount(), Eur(10));
                    },
                    10.00,
                    {{22, 8.20, 1.80}}},
        // 0,50 of 3,20 is 15,625 %: 1,3115 × 0,84375 = 1,1066; 2,2132 → 2,70.
        TTotalsCase{"RowDiscountInMoney",
                    [](TWorkingDocument& d) {
                        Add(d, kEspresso, 2);
                        EXPECT_EQ(d.SetDiscountAmount(0, Eur(0.5)), TSaleRefusal::None);
                        // The money discount is stored as a percentage of the row: 0.50 / 3.20 ×
                        // 100 = 15.625.
                        EXPECT_DOUBLE_EQ(d.Lines()[0].Discount, 15.625);
                    },
                    2.70,
                    {{22, 2.21, 0.49}}}),
    [](const auto& row) { return std::string(row.param.Name); });

// The document discount in money is a share of the total before any document discount, so
// typing 1,00 twice gives 1,00 off and not more.
TEST(WorkingDocumentDiscounts, DocumentDiscountInMoneyIgnoresTheOldOne) {
    TWorkingDocument document(MakeDocument());
    Add(document, kEspresso, 2);
    Add(document, kCroissant, 1);
    document.SetDocumentDiscountPercent(10);
    ASSERT_EQ(document.Totals().Total, Eur(4.50));
    EXPECT_EQ(document.SetDocumentDiscountAmount(Eur(1)), TSaleRefusal::None);
    // 20 = 1.00 / 5.00 × 100, measured against the undiscounted 5.00; measured against 4.50 it
    // would be about 22.2 and the total would fall below 4.00.
    EXPECT_DOUBLE_EQ(document.DocumentDiscount(), 20);
    EXPECT_EQ(document.Totals().Total, Eur(4.00));
}

// The discounts of the four document levels combine into one.
TEST(WorkingDocumentDiscounts, DocumentLevelsCombine) {
    auto header = MakeDocument();
    header->Discount2 = 5;
    TWorkingDocument document(std::move(header));
    Add(document, kEspresso, 1);
    document.SetDocumentDiscountPercent(10);
    // The levels combine by multiplication: 1 − 0.95 × 0.90 = 0.145, so 14.5 % and not the 15 % a
    // plain sum would give.
    EXPECT_EQ(document.Document().DiscountExtra, Money(14, 5000));
}

// Edits that would divide by zero or zero a row are refused and change nothing.
TEST(WorkingDocumentDiscounts, RefusedEditsLeaveTheRowAlone) {
    TWorkingDocument document(MakeDocument());
    // A product with net price 0 whose price is set on the row afterwards; 2.44 with VAT at 22 %
    // gives the net 2.0 checked below.
    TSaleProduct freePrice = MakeProduct(7, "Prosta cena", 0, 22, 100);
    Add(document, freePrice, 1);
    ASSERT_TRUE(document.SetFreePrice(0, Eur(2.44)));
    Add(document, kEspresso, 0); // the divider line carries quantity 0
    const TSaleLine freeBefore = document.Lines()[0];

    // Both discount kinds are refused on a free-price row, and its price with VAT must be the same
    // as before the attempts.
    EXPECT_EQ(document.SetDiscountPercent(0, 10), TSaleRefusal::FreePrice);
    EXPECT_EQ(document.SetDiscountAmount(0, Eur(1)), TSaleRefusal::FreePrice);
    EXPECT_DOUBLE_EQ(document.Lines()[0].PriceRetailWithTax, freeBefore.PriceRetailWithTax);
    EXPECT_DOUBLE_EQ(document.Lines()[0].PriceRetail, 2.0);
    // Row 1 has quantity 0, so an amount or a money discount that would be divided by the quantity
    // is refused rather than giving an infinite price.
    EXPECT_EQ(document.SetLineAmount(1, Eur(5)), TSaleRefusal::ZeroQuantity);
    EXPECT_EQ(document.SetDiscountAmount(1, Eur(1)), TSaleRefusal::ZeroQuantity);
    // The total is still the free-price row alone, which shows that neither refused edit changed
    // anything.
    EXPECT_EQ(document.Totals().Total, Eur(2.44));

    TWorkingDocument empty(MakeDocument());
    // With no rows the total is zero and the share cannot be worked out, so the edit is refused
    // and the document discount stays 0.
    EXPECT_EQ(empty.SetDocumentDiscountAmount(Eur(1)), TSaleRefusal::ZeroTotal);
    EXPECT_EQ(empty.DocumentDiscount(), 0);
}

// A row at 100 % can still take a discount in money: the base is the catalogue price.
TEST(WorkingDocumentDiscounts, MoneyDiscountAfterAFullDiscount) {
    TWorkingDocument document(MakeDocument());
    Add(document, kEspresso, 2);
    ASSERT_EQ(document.SetDiscountPercent(0, 100), TSaleRefusal::None);
    EXPECT_EQ(document.Totals().Total, Money());
    // Even at 100 % the base reported for the row is the catalogue 2 × 1.60 = 3.20, not the zero
    // the row now costs.
    EXPECT_EQ(document.DiscountAmount(0), Eur(3.20));
    EXPECT_EQ(document.SetDiscountAmount(0, Eur(1)), TSaleRefusal::None);
    // 1.00 of the 3.20 base is 31.25 %, replacing the 100 %, so the row costs 3.20 − 1.00 = 2.20.
    EXPECT_DOUBLE_EQ(document.Lines()[0].Discount, 31.25);
    EXPECT_EQ(document.Totals().Total, Eur(2.20));
}

// The column read by documents and templates holds the net price before the row discount.
TEST(WorkingDocumentDiscounts, NoDiscountColumnIsTheNetCataloguePrice) {
    TWorkingDocument document(MakeDocument());
    Add(document, kEspresso, 2);
    // 1.3115 is the espresso's net price held to four decimals; the row discount below must leave
    // it, and the document item's original price, as they are.
    EXPECT_EQ(document.Lines()[0].PriceRetailNoDiscount, Money(1, 3115));
    ASSERT_EQ(document.SetDiscountPercent(0, 20), TSaleRefusal::None);
    EXPECT_EQ(document.Lines()[0].PriceRetailNoDiscount, Money(1, 3115));
    EXPECT_EQ(document.Document().Item(0).PriceRetailOriginal, Money(1, 3115));
}

// Deleting the last row leaves no totals behind.
TEST(WorkingDocumentDiscounts, EmptiedDocumentShowsNoTotal) {
    TWorkingDocument document(MakeDocument());
    Add(document, kEspresso, 2);
    // Delete reports whether a row existed at that index; a second delete on the emptied document
    // returns false.
    ASSERT_TRUE(document.Delete(0));
    EXPECT_EQ(document.Totals().Total, Money());
    EXPECT_TRUE(document.Totals().Taxes.empty());
    EXPECT_FALSE(document.Delete(0));
}

// One stock check. Properties go into the document header, InRows is the quantity of the product
// already on the document, Add is the quantity asked for, and Allowed is the expected verdict.
struct TStockCase {
    const char* Name;
    std::string Properties;
    bool Service;
    int Bom;
    double Stock;
    double Konsig;
    double InRows;
    double Add;
    bool Allowed;
};

class WorkingDocumentStock : public ::testing::TestWithParam<TStockCase> {};

TEST_P(WorkingDocumentStock, CheckStock) {
    const TStockCase& c = GetParam();
    TWorkingDocument document(MakeDocument(c.Properties));
    TSaleProduct product = MakeProduct(3, "Kapučino", 1.8, 22, c.Stock);
    product.IsService = c.Service;
    product.BillOfMaterials = c.Bom;
    product.StockKonsigFrom = c.Konsig;
    // Half the quantity goes on each of two rows, so the case passes only if the check sums every
    // row of the product.
    if (c.InRows != 0) {
        // Split over two rows: every row of the product counts.
        Add(document, product, c.InRows / 2);
        Add(document, product, c.InRows / 2);
    }
    const TStockVerdict verdict = document.CheckStock(&product, c.Add);
    EXPECT_EQ(verdict.Allowed, c.Allowed);
    // A refusal carries the stock and consignment figures the product had, and its unit, for the
    // operator's message.
    if (!verdict.Allowed) {
        EXPECT_EQ(verdict.Stock, c.Stock);
        EXPECT_EQ(verdict.StockKonsigFrom, c.Konsig);
        EXPECT_EQ(verdict.EM, "kos");
    }
}

// As traced through the cases: 4 + 1 fits a stock of 5 but 5 + 1 does not. With stock 0,
// consignment 2 admits 1 + 1 but not 2 + 1. A stock of −1 refuses even the first piece. Services,
// a nonzero bill of materials and IGNORE_STOCKS skip the check, and a negative quantity always
// passes.
INSTANTIATE_TEST_SUITE_P(
    Cases, WorkingDocumentStock,
    ::testing::Values(TStockCase{"LastPiece", "", false, 0, 5, 0, 4, 1, true},
                      TStockCase{"OneTooMany", "", false, 0, 5, 0, 5, 1, false},
                      TStockCase{"ConsignmentCovers", "", false, 0, 0, 2, 1, 1, true},
                      TStockCase{"ConsignmentExhausted", "", false, 0, 0, 2, 2, 1, false},
                      TStockCase{"NegativeStock", "", false, 0, -1, 0, 0, 1, false},
                      TStockCase{"ServiceHasNoStock", "", true, 0, 0, 0, 4, 1, true},
                      TStockCase{"BillOfMaterials", "", false, 12, 0, 0, 4, 1, true},
                      TStockCase{"IgnoreStocks", "PAYMENT,IGNORE_STOCKS", false, 0, 0, 0, 4, 1,
                                 true},
                      TStockCase{"FractionsAddUp", "", false, 0, 0.3, 0, 0.2, 0.1, true},
                      TStockCase{"ReturnAlwaysFits", "", false, 0, 0, 0, 0, -1, true}),
    [](const auto& row) { return std::string(row.param.Name); });

// Without a product the check refuses, except on a document whose properties hold IGNORE_STOCKS,
// where it allows before looking at the product.
TEST(WorkingDocumentStockCheck, NoProductIsRefused) {
    TWorkingDocument document(MakeDocument());
    EXPECT_FALSE(document.CheckStock(nullptr, 1).Allowed);
    TWorkingDocument ignoring(MakeDocument("IGNORE_STOCKS"));
    EXPECT_TRUE(ignoring.CheckStock(nullptr, 1).Allowed);
}

} // namespace
} // namespace vesk
