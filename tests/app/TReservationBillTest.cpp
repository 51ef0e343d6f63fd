// "Izberi rezervacijo" on the demo database: a booking becomes a bill that carries its dates,
// its link (so the booking closes with the bill), the hostel's lines and the guest.

#include "app/TReservationBill.h"

#include "accommodation/THostelItem.h"
#include "accommodation/THostelPlanManager.h"
#include "config/TAppSettings.h"
#include "core/TAccommodationRoot.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "partners/TPartnerManager.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "users/TUser.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// Each test gets an application root on the demo database, logged in with PIN "1234", with its
// database settings loaded and an accommodation part present, since Stay and the tests reach the
// booking plan through it.
class TReservationBillTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection_.Connect());
        root_ = std::make_unique<TAppRoot>(settings_, connection_, clock_);
        // The user manager must exist before ConnectManagers and CheckUser, and LoadDbSettings
        // runs only once a login has succeeded.
        root_->CreateUserManager(false);
        ASSERT_TRUE(root_->ConnectManagers());
        ASSERT_TRUE(root_->CheckUser("1234", Database().Name(), false)->Active);
        root_->LoadDbSettings();
        ASSERT_NE(root_->Accommodation(), nullptr);
    }

    /// A stay of two nights in room 1 for the demo partner 2.
    std::unique_ptr<THostelItem> Stay(int adults, const std::string& internalNotes) {
        THostelPlanManager& plan = root_->Accommodation()->Plan();
        auto booking = plan.New(1);
        booking->Title = "Novak";
        // 1 April 14:00 to 3 April 10:00 is 44 hours over two nights; the first test expects
        // HOSTEL_DAYS "2" from this span.
        booking->DateFrom = TDateTime::FromDate(2027, 4, 1, 14);
        booking->DateTo = TDateTime::FromDate(2027, 4, 3, 10);
        booking->Adults = adults;
        booking->InternalNotes = internalNotes;
        // If partner 2 cannot be loaded the booking is saved without a partner, which the first
        // test's ASSERT on stay->Partner then catches.
        if (auto partner = root_->Partners()->Load(2))
            booking->Partner = *partner;
        // EXPECT rather than ASSERT because this helper returns a value; after a failed save the
        // caller's null check on the loaded booking stops the test.
        const int id = plan.Save(*booking, THostelItemAction::haNone);
        EXPECT_GT(id, 0);
        return plan.Load(id);
    }

    // root_ is declared after the connection, settings and clock it is built from, so it is
    // destroyed before them.
    TDbConnection connection_{Database().Params()};
    TAppSettings settings_;
    TSystemClock clock_;
    std::unique_ptr<TAppRoot> root_;
    // A second connection of its own, used for raw SQL on the vars table.
    test::TestSql sql_{Database().Params()};
};

TEST_F(TReservationBillTest, TheBillCarriesTheStayAndClosesItsBooking) {
    auto stay = Stay(2, "Ključ pri sosedu");
    ASSERT_NE(stay, nullptr);
    ASSERT_TRUE(stay->Partner);
    // The bill starts with the default partner; Fill must replace it with the stay's partner 2, as
    // the check on bill->Partner shows.
    auto bill = root_->Documents()->New(1, root_->Documents()->DefaultPartnerId());
    THostelPlanManager& plan = root_->Accommodation()->Plan();
    const auto result = TReservationBill::Fill(*bill, *stay, plan, "RACUN_NASTANITEV");
    ASSERT_TRUE(result.Filled);
    EXPECT_FALSE(result.NoPersons);
    EXPECT_EQ(result.InternalNotes, "Ključ pri sosedu");
    // The link names the booking by its id; CloseBookingOfDocument below finds the booking through
    // this bill.
    EXPECT_EQ(bill->Link, "HOSTEL:" + std::to_string(stay->Id));
    EXPECT_EQ(bill->GetParam("HOSTEL_DATE_FROM"), stay->DateFrom.ToDateText());
    EXPECT_EQ(bill->GetParam("HOSTEL_DATE_TO"), stay->DateTo.ToDateText());
    EXPECT_EQ(bill->GetParam("FORCE_TEMPLATE"), "RACUN_NASTANITEV");
    EXPECT_EQ(bill->GetParam("HOSTEL_DAYS"), "2");
    EXPECT_GT(bill->ItemCount(), 0u);
    ASSERT_TRUE(bill->Partner);
    EXPECT_EQ(bill->Partner->Id, 2);

    // With "zaključi rezervacijo ob računu" the saved bill closes the booking it names.
    ASSERT_TRUE(sql_.Exec("REPLACE INTO vars (`VAR`, `VALUE`) VALUES ('HOSTEL_BILL_CLOSE', '1')"));
    EXPECT_TRUE(plan.CloseBookingOfDocument(*bill));
    EXPECT_EQ(plan.Load(stay->Id)->Status, THostelItemStatus::hisClosed);
    ASSERT_TRUE(sql_.Exec("DELETE FROM vars WHERE `VAR` = 'HOSTEL_BILL_CLOSE'"));
}

TEST_F(TReservationBillTest, ABookingWithoutGuestsAsksForTheTaxByHand) {
    auto stay = Stay(0, "");
    ASSERT_NE(stay, nullptr);
    auto bill = root_->Documents()->New(1, root_->Documents()->DefaultPartnerId());
    const auto result =
        TReservationBill::Fill(*bill, *stay, root_->Accommodation()->Plan(), std::string());
    EXPECT_TRUE(result.NoPersons);
    EXPECT_TRUE(result.InternalNotes.empty());
    // An empty template name leaves FORCE_TEMPLATE unset; HasParam gives a negative value for a
    // missing parameter.
    EXPECT_LT(bill->HasParam("FORCE_TEMPLATE"), 0) << "only when the variable is set";
}

} // namespace
} // namespace vesk
