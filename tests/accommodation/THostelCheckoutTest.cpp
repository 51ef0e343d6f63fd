#include "accommodation/PlanFixtures.h"
#include "accommodation/THostelBookingService.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

class THostelCheckoutTest : public test::PlanDbTest {
protected:
    // Three nights in room 1 for 240.00 with two adults and a girl of 12 in the guest book,
    // billed from the property's kind of template: the room, the tourist tax per class and
    // breakfast (half price for the young).
    THostelItem Stay() {
        Template("T_OUT", {{98, "[ROOMS]", "[DAYS]", "RESOURCE_PRICE"},
                           {97, "[ALL]", "[DAYS]", "TURTAX"},
                           {99, "[ADULTS]", "[DAYS]", ""},
                           {99, "[NONADULTS]", "[DAYS]", "PERCENT=50,GROUP"}});
        THostelItem stay = Booking(1, 3, Money(240), 2, 1, 0);
        stay.Partner = *partners_->LoadPartner(8);
        EXPECT_GT(plan_->Save(stay, THostelItemAction::haNone), 0);
        for (const auto& [name, year] : std::vector<std::pair<std::string, int>>{
                 {"Janez", 1984}, {"Marta", 1986}, {"Zala", 2014}}) {
            TGuest guest;
            guest.FirstName = name;
            guest.LastName = "Novak";
            guest.BirthDate = TDateTime::FromDate(year, 1, 15);
            EXPECT_GT(plan_->AddGuest(stay, guest), 0);
        }
        return stay;
    }

    // The bill as the sale screen makes it at check-out, saved through the document manager.
    std::unique_ptr<TDocument> SaveBill(const THostelItem& stay) {
        auto bill = Till().Manager->New(21, stay.PartnerId());
        bill->Link = THostelPlanManager::PlanLink(stay.Id);
        bill->AddParam("HOSTEL_DATE_FROM", stay.DateFrom.ToDateText());
        bill->AddParam("HOSTEL_DATE_TO", stay.DateTo.ToDateText());
        EXPECT_TRUE(plan_->FillDocument(*bill, stay, "T_OUT", 0));
        const int id = Till().Manager->Save(bill.get(), false, false);
        EXPECT_GT(id, 0);
        return Till().Manager->Load(id);
    }
};

// The saved bill holds the room, the tourist tax per age class and breakfast, with its
// totals and VAT right to the cent.
TEST_F(THostelCheckoutTest, BilledStayIsRightToTheCent) {
    const THostelItem stay = Stay();
    const auto bill = SaveBill(stay);
    ASSERT_TRUE(bill);
    struct Line {
        int product;
        double qty;
        double factor;
        Money priceWithTax;
        Money sumWithTax;
    };
    const Line expected[] = {
        {98, 1, 3, Money(80), Money(240)},          // the room
        {97, 2, 3, Money(2, 5000), Money(15)},      // tourist tax, adults
        {97, 1, 3, Money(1, 2500), Money(3, 7500)}, // tourist tax, the girl (half)
        {99, 2, 3, Money(8), Money(48)},            // breakfast
        {99, 1, 3, Money(4), Money(12)},            // breakfast at half price
    };
    ASSERT_EQ(bill->ItemCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& item = bill->Item(i);
        const auto& line = expected[i];
        EXPECT_EQ(item.ProductId, line.product) << "line " << i;
        EXPECT_EQ(item.Qty * item.Factor, line.qty * line.factor) << "line " << i;
        EXPECT_EQ(item.PriceRetailWithTax, line.priceWithTax) << "line " << i;
        EXPECT_EQ(item.SumRetailWithTax, line.sumWithTax) << "line " << i;
    }
    EXPECT_EQ(bill->ValueRetailWithTax, Money(318, 7500));
    EXPECT_EQ(bill->GetParam("HOSTEL_DAYS"), "3");
    EXPECT_EQ(bill->Link, "HOSTEL:" + std::to_string(stay.Id));

    Money taxedSum;
    for (const auto& tax : bill->Taxes) {
        if (tax.TaxRate == 9.5) {
            EXPECT_EQ(tax.SumValue, Money(300)) << "room and breakfast";
            EXPECT_EQ(tax.TaxBase, Money(273, 9726)) << "the nets of the lines, to four places";
        } else {
            EXPECT_EQ(tax.TaxRate, 0.0);
            EXPECT_EQ(tax.SumValue, Money(18, 7500)) << "tourist tax carries no VAT";
        }
        taxedSum += tax.SumValue;
    }
    EXPECT_EQ(taxedSum, bill->ValueRetailWithTax);
}

// Paying the bill closes the stay when the database says so, and only then.
TEST_F(THostelCheckoutTest, PaidBillClosesTheStay) {
    const THostelItem stay = Stay();
    const auto bill = SaveBill(stay);
    ASSERT_TRUE(bill);
    ASSERT_TRUE(tables_->SetVariable("HOSTEL_BILL_CLOSE", std::string("0"), true));
    EXPECT_FALSE(plan_->CloseBookingOfDocument(*bill));
    EXPECT_EQ(plan_->Load(stay.Id)->Status, THostelItemStatus::hisReserved);

    ASSERT_TRUE(tables_->SetVariable("HOSTEL_BILL_CLOSE", std::string("1"), true));
    EXPECT_TRUE(plan_->CloseBookingOfDocument(*bill));
    EXPECT_EQ(plan_->Load(stay.Id)->Status, THostelItemStatus::hisClosed);

    auto other = Till().NewDocument(1, 1, {{99, 1}});
    EXPECT_FALSE(plan_->CloseBookingOfDocument(*other)) << "a bill of no stay closes nothing";
}

// The screens' service lists the stays with their room, source colour and persons, and
// leaves cancelled ones out.
TEST_F(THostelCheckoutTest, ScreenServiceListsStays) {
    THostelItem stay = Booking(1, 2, Money(100), 2, 0, 1);
    stay.SourceTypeId = 3;
    ASSERT_GT(plan_->Save(stay, THostelItemAction::haNone), 0);
    THostelItem cancelled = Booking(2, 2, Money(100), 2, 0, 0);
    cancelled.Status = THostelItemStatus::hisCancelled;
    ASSERT_GT(plan_->Save(cancelled, THostelItemAction::haNone), 0);

    THostelBookingService service(*plan_, *hostels_, clock_);
    EXPECT_EQ(service.Today(), TDateTime::FromDate(2026, 7, 20));
    ASSERT_EQ(service.Rooms().size(), 3u);
    EXPECT_EQ(service.Rooms()[0].Title, "Soba Štorklja");
    const auto rows =
        service.Bookings(TDateTime::FromDate(2026, 7, 21), TDateTime::FromDate(2026, 7, 30));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Id, stay.Id);
    EXPECT_EQ(rows[0].ResourceTitle, "Soba Čaplja");
    EXPECT_EQ(rows[0].SourceColor, 255) << "the demo's third source";
    EXPECT_EQ(rows[0].Children, 1);
    EXPECT_EQ(rows[0].DateFrom.ToLocalSeconds(),
              TDateTime::FromDate(2026, 7, 20, 14).ToLocalSeconds());
    EXPECT_TRUE(service.PullReservations(TDateTime::FromDate(2026, 7, 21),
                                         TDateTime::FromDate(2026, 7, 30)));
}

} // namespace
} // namespace vesk
