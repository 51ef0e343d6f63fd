/*
 * Tests how template rows, each holding a product, a quantity text, a factor text and options,
 * become bill lines through `plan_->FillDocument`, compared as short text lines. Further tests
 * cover the locale-proof parsing of quantity texts, tourist-tax classes set by guest-book entries,
 * and the age limits of those classes. `Template`, `Booking`, `Till` and `plan_` come from the
 * `PlanDbTest` fixture, and each test seeds its own template before billing.
 */
#include "accommodation/PlanFixtures.h"
#include "accommodation/THostelTemplateRules.h"
#include "data/TMoneyFormatter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>

namespace vesk {
namespace {

using Row = std::tuple<int, std::string, std::string, std::string>;

// "product qty×factor @price-with-VAT [-discount%]" per line, in document order.
std::vector<std::string> Lines(const TDocument& document) {
    // Each item gives a line such as "98 1x3 @80.00": the price goes through `ToSql` with 2
    // places, and the discount is added only when it is nonzero.
    std::vector<std::string> lines;
    for (const auto& item : document.Specification()) {
        std::ostringstream line;
        line << item->ProductId << ' ' << item->Qty << 'x' << item->Factor << " @"
             << TMoneyFormatter::ToSql(item->PriceRetailWithTax, 2);
        if (item->Discount != 0)
            line << " -" << item->Discount << '%';
        lines.push_back(line.str());
    }
    return lines;
}

class THostelBillingTest : public test::PlanDbTest {};

// The billing rules of the document template, case by case, on the demo's products
// (98 night 35.00, 99 breakfast 8.00, 97 tourist tax 2.50, 1 coffee 1.60).
TEST_F(THostelBillingTest, TemplateRowsBecomeLines) {
    // One billing scenario: the template rows, then the booking's resource, nights, total price
    // and persons, the products already on the bill, and the expected lines.
    struct Case {
        const char* name;
        std::vector<Row> rows;
        int resource;
        int nights;
        Money total;
        int adults, teens, children;
        std::vector<int> existing; // products already on the bill
        std::vector<std::string> lines;
    };
    // Worked numbers: 240 over 3 nights gives 80.00 a night; 100 over 3 gives 33.33; the
    // one-entity resource 3 is billed 1x1 at the full 500.00; PERCENT=50 turns 8.00 into 4.00 with
    // "-50%". With zero persons, both [ADULTS] and [ALL] count 0, so no line appears at all.
    const Case cases[] = {
        {"[ROOMS] carries the booking's price over the nights",
         {{98, "[ROOMS]", "[DAYS]", "RESOURCE_PRICE"}},
         1,
         3,
         Money(240),
         2,
         0,
         0,
         {},
         {"98 1x3 @80.00"}},
        {"a quantity with a decimal comma",
         {{99, "2,5", "1", ""}},
         1,
         3,
         Money(240),
         2,
         0,
         0,
         {},
         {"99 2.5x1 @8.00"}},
        {"PERCENT=50 bills half",
         {{99, "[ADULTS]", "[DAYS]", "PERCENT=50"}},
         1,
         3,
         Money(240),
         2,
         0,
         0,
         {},
         {"99 2x3 @4.00 -50%"}},
        {"GROUP merges into the line of the same product and price",
         {{99, "[ADULTS]", "[DAYS]", ""}, {99, "[CHILDREN]", "[DAYS]", "GROUP"}},
         1,
         3,
         Money(240),
         2,
         0,
         1,
         {},
         {"99 3x3 @8.00"}},
        {"GROUP at another price stays a line of its own",
         {{99, "[ADULTS]", "[DAYS]", ""}, {99, "[TEENS]", "[DAYS]", "GROUP,PERCENT=50"}},
         1,
         3,
         Money(240),
         2,
         1,
         0,
         {},
         {"99 2x3 @8.00", "99 1x3 @4.00 -50%"}},
        {"no total price gives no room line",
         {{98, "[ROOMS]", "[DAYS]", "RESOURCE_PRICE"}, {99, "[ALL]", "[DAYS]", ""}},
         1,
         3,
         Money(),
         2,
         0,
         0,
         {},
         {"99 2x3 @8.00"}},
        {"no persons: the price is not divided by zero",
         {{98, "[ADULTS]", "[DAYS]", "RESOURCE_PRICE"}, {99, "[ALL]", "[DAYS]", ""}},
         1,
         3,
         Money(200),
         0,
         0,
         0,
         {},
         {}},
        {"a one-entity apartment is billed once for the stay",
         {{98, "[ROOMS]", "[DAYS]", "RESOURCE_PRICE"}},
         3,
         4,
         Money(500),
         2,
         0,
         0,
         {},
         {"98 1x1 @500.00"}},
        {"the price is split to the cent over the nights",
         {{98, "[ROOMS]", "[DAYS]", "RESOURCE_PRICE"}},
         1,
         3,
         Money(100),
         1,
         0,
         0,
         {},
         {"98 1x3 @33.33"}},
        {"tourist tax by age class from the booking's persons",
         {{97, "[ALL]", "[DAYS]", "TURTAX"}},
         1,
         2,
         Money(100),
         2,
         1,
         1,
         {},
         {"97 2x2 @2.50", "97 1x2 @1.25"}},
        {"lines of the template's products are replaced, others follow",
         {{98, "[ROOMS]", "[DAYS]", "RESOURCE_PRICE"}},
         1,
         2,
         Money(100),
         1,
         0,
         0,
         {1, 98},
         {"98 1x2 @50.00", "1 1x1 @1.60"}},
    };
    // A distinct tag per case ("T_1", "T_2", ...) keeps each case's template rows apart from those
    // of earlier cases.
    int caseNumber = 0;
    for (const auto& c : cases) {
        const std::string tag = "T_" + std::to_string(++caseNumber);
        Template(tag, c.rows);
        const THostelItem booking =
            Booking(c.resource, c.nights, c.total, c.adults, c.teens, c.children);
        auto document = Till().NewDocument(1, 1, {});
        // Pre-existing products enter as qty 1, factor 1, no discount, which gives "1 1x1 @1.60"
        // for the coffee; the template's own product 98 must be replaced, not duplicated.
        for (int product : c.existing)
            document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), Till().Environment.LoadProduct(product), 1.0, 1.0, 0.0));
        // `ASSERT` stops the loop at the first failed fill; the case name tells which scenario
        // failed.
        ASSERT_TRUE(plan_->FillDocument(*document, booking, tag, 0)) << c.name;
        EXPECT_EQ(Lines(*document), c.lines) << c.name;
        // Every fill also records the night count as the `HOSTEL_DAYS` parameter, in text form.
        EXPECT_EQ(document->GetParam("HOSTEL_DAYS"), std::to_string(c.nights)) << c.name;
    }
}

// Quantity texts read the same whatever the machine's locale; an unknown text counts 1.
TEST_F(THostelBillingTest, QuantityTextsIgnoreTheLocale) {
    // The stay runs from 30 July 14:00 to 2 August 10:00, which crosses a month end and still
    // gives 3 nights.
    THostelItem stay;
    stay.DateFrom = TDateTime::FromDate(2026, 7, 30, 14);
    stay.DateTo = TDateTime::FromDate(2026, 8, 2, 10);
    stay.Adults = 2;
    stay.Teens = 1;
    stay.Children = 3;
    // [NONADULTS] is teens plus children (1+3=4) and [ALL] is everyone (2+1+3=6); lowercase
    // "[children]" still counts 3. Comma and point both give 2.5, spaces are trimmed, and "-1" is
    // kept. Text that cannot be read, such as "1.234,5", "dva" or an empty string, counts 1.
    const std::pair<const char*, double> cases[] = {
        {"[DAYS]", 3},  {"[ADULTS]", 2}, {"[NONADULTS]", 4}, {"[children]", 3},
        {"[TEENS]", 1}, {"[ALL]", 6},    {"[GUESTS]", 6},    {"[ANIMALS]", 1},
        {"[ROOMS]", 1}, {"2,5", 2.5},    {"2.5", 2.5},       {" 3 ", 3},
        {"-1", -1},     {"1.234,5", 1},  {"dva", 1},         {"", 1},
    };
    // The name `setlocale` returns can be overwritten by the next call, so it is copied into a
    // `std::string` before the locale is switched.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    // A comma-decimal locale would break naive number parsing. If the locale is not installed, the
    // cases still run under the current locale, and the flag in the failure message shows which
    // locale was used.
    const bool slovenian = std::setlocale(LC_ALL, "sl_SI.UTF-8") != nullptr;
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(THostelTemplateRules::Quantity(text, stay), expected)
            << '"' << text << "\" (Slovenian locale: " << slovenian << ')';
    // Restores the saved locale so later tests parse under the locale they started with.
    std::setlocale(LC_ALL, saved.c_str());
}

// Guest-book guests decide the tourist tax when they are entered: one adult, one youth of
// 12 and a child of 5 (free) for three nights.
TEST_F(THostelBillingTest, TouristTaxFromTheGuestBook) {
    Template("T_TAX", {{97, "[ALL]", "[DAYS]", "TURTAX"}});
    // The booking itself lists one adult; the three guests entered below, not these counts, decide
    // the tax lines.
    const THostelItem booking = Booking(1, 3, Money(240), 1, 0, 0);
    // Born on 1 March of 1986, 2014 and 2021, the guests are 40, 12 and 5 on the fixture's date of
    // 20 July 2026.
    for (const auto& [name, year] :
         std::vector<std::pair<std::string, int>>{{"Ana", 1986}, {"Bor", 2014}, {"Cvet", 2021}}) {
        TGuest guest;
        guest.FirstName = name;
        guest.LastName = "Novak";
        guest.BirthDate = TDateTime::FromDate(year, 3, 1);
        ASSERT_GT(plan_->AddGuest(booking, guest), 0);
    }
    // The guest book stores one class id per guest, in the order the guests were added.
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(TURTAX_TYPE_ID ORDER BY ID) FROM hostel_guestbook"),
              "17,11,1");
    auto document = Till().NewDocument(1, 1, {});
    ASSERT_TRUE(plan_->FillDocument(*document, booking, "T_TAX", 0));
    // The adult pays 2.50 and the youth half, 1.25, each for 3 nights; the child of 5 gives no
    // line.
    EXPECT_EQ(Lines(*document), (std::vector<std::string>{"97 1x3 @2.50", "97 1x3 @1.25"}));
}

// The class of a guest at the age limits (today is 20 July 2026; adults from 18, children up
// to 7, federation members below 27).
TEST_F(THostelBillingTest, TouristTaxClassesAtTheAgeLimits) {
    struct Case {
        const char* name;
        TDateTime born;
        bool member;
        int turTaxClass;
    };
    // An age counts from the birthday itself: on the day of an 8th birthday the guest is already a
    // youth, and the day before still a child. Membership keeps the association class up to the
    // day before the 27th birthday. Someone born on 29 February 2008 is already 18 by July 2026.
    const Case cases[] = {
        {"7 today", TDateTime::FromDate(2019, 7, 20), false, kTurTaxChild},
        {"8 tomorrow", TDateTime::FromDate(2018, 7, 21), false, kTurTaxChild},
        {"8 today", TDateTime::FromDate(2018, 7, 20), false, kTurTaxYouth},
        {"18 tomorrow", TDateTime::FromDate(2008, 7, 21), false, kTurTaxYouth},
        {"18 today", TDateTime::FromDate(2008, 7, 20), false, kTurTaxAdult},
        {"18 today, member", TDateTime::FromDate(2008, 7, 20), true, kTurTaxAssociation},
        {"27 tomorrow, member", TDateTime::FromDate(1999, 7, 21), true, kTurTaxAssociation},
        {"27 today, member", TDateTime::FromDate(1999, 7, 20), true, kTurTaxAdult},
        {"born 29 February", TDateTime::FromDate(2008, 2, 29), false, kTurTaxAdult},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plan_->GetTurTaxId(c.born, c.member), c.turTaxClass) << c.name;

    // `Money(2, 5000)` is 2.5000, four decimal places; the youth class halves it to 1.25, while
    // the child class and the unknown class 99 both yield zero.
    EXPECT_EQ(plan_->GetTurTaxValue(kTurTaxYouth, Money(2, 5000)), Money(1, 2500));
    EXPECT_EQ(plan_->GetTurTaxValue(kTurTaxAssociation, Money(2, 5000)), Money(2));
    EXPECT_EQ(plan_->GetTurTaxValue(kTurTaxChild, Money(2, 5000)), Money());
    EXPECT_EQ(plan_->GetTurTaxValue(99, Money(2, 5000)), Money()) << "no such class";
}

} // namespace
} // namespace vesk
