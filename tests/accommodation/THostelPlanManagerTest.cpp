#include "accommodation/PlanFixtures.h"

#include <gtest/gtest.h>

#include <clocale>

namespace vesk {
namespace {

class THostelPlanManagerTest : public test::PlanDbTest {
protected:
    // A reservation as the channel manager reports it for room 1 ("EXT-1").
    THostelItem Remote(const std::string& externalId, const std::string& title) {
        THostelItem remote;
        remote.ExternalId = externalId;
        remote.Title = title;
        remote.DateFrom = TDateTime::FromDate(2026, 7, 22, 15);
        remote.DateTo = TDateTime::FromDate(2026, 7, 25, 10);
        remote.Resource = *hostels_->LoadCachedResource(1);
        remote.TotalPrice = Money(321, 5000);
        remote.Adults = 2;
        remote.SourceTypeId = 3;
        return remote;
    }
    test::RecordingChannelManager& UseFake() {
        auto fake = std::make_unique<test::RecordingChannelManager>();
        auto* held = fake.get();
        plan_->SetChannelManager(std::move(fake));
        return *held;
    }
};

// A booking goes in and comes back with its room from the cache and its partner.
TEST_F(THostelPlanManagerTest, BookingRoundTrip) {
    auto item = plan_->New(1);
    EXPECT_EQ(item->UserOwner, "admin");
    EXPECT_EQ(item->Status, THostelItemStatus::hisReserved);
    item->Title = "ŽAN KOVAČ";
    item->Notes = "Pozen prihod";
    item->DateFrom = TDateTime::FromDate(2026, 7, 20, 14);
    item->DateTo = TDateTime::FromDate(2026, 7, 23, 10);
    item->Partner = *partners_->LoadPartner(8);
    item->TotalPrice = Money(240, 5000);
    item->Adults = 2;
    item->Children = 1;
    const int id = plan_->Save(*item, THostelItemAction::haNone);
    ASSERT_GT(id, 0);

    auto loaded = plan_->Load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Title, "ŽAN KOVAČ");
    ASSERT_TRUE(loaded->Resource);
    EXPECT_EQ(loaded->Resource->Title, "Soba Čaplja");
    ASSERT_TRUE(loaded->Partner);
    EXPECT_EQ(loaded->Partner->Id, 8);
    EXPECT_EQ(loaded->TotalPrice, Money(240, 5000));
    EXPECT_EQ(loaded->Days(), 3);
    EXPECT_EQ(loaded->Hours(), 68);
    EXPECT_EQ(loaded->Total(), 3);
    EXPECT_EQ(loaded->Hash(), item->Hash());
    EXPECT_FALSE(plan_->Load(id + 100)) << "none for a missing booking";
}

// The fingerprint follows every field it covers, and nothing else; it reads the same under
// a locale with a decimal comma.
TEST_F(THostelPlanManagerTest, HashFollowsItsFieldsAndIgnoresTheLocale) {
    THostelItem base = Remote("R1", "Ana Kovačič");
    const std::string hash = base.Hash();
    EXPECT_EQ(hash.size(), 32u);
    struct Case {
        const char* name;
        void (*change)(THostelItem&);
        bool changes;
    };
    const Case cases[] = {
        {"title case", [](THostelItem& i) { i.Title = "ANA KOVAČIČ"; }, false},
        {"title", [](THostelItem& i) { i.Title = "Ana Kovač"; }, true},
        {"status", [](THostelItem& i) { i.Status = THostelItemStatus::hisClosed; }, true},
        {"arrival", [](THostelItem& i) { i.DateFrom = TDateTime::FromDate(2026, 7, 22, 16); },
         true},
        {"price by a cent", [](THostelItem& i) { i.TotalPrice = Money(321, 5100); }, true},
        {"price below a cent", [](THostelItem& i) { i.TotalPrice = Money(321, 5001); }, false},
        {"teens", [](THostelItem& i) { i.Teens = 1; }, true},
        {"room", [](THostelItem& i) { i.Resource->Id = 2; }, true},
        {"internal notes", [](THostelItem& i) { i.InternalNotes = "x"; }, false},
        {"link", [](THostelItem& i) { i.LinkToDoc = "x"; }, false},
    };
    for (const auto& c : cases) {
        THostelItem changed = base;
        c.change(changed);
        EXPECT_EQ(changed.Hash() != hash, c.changes) << c.name;
    }
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "sl_SI.UTF-8"))
        GTEST_SKIP() << "no Slovenian locale here";
    EXPECT_EQ(base.Hash(), hash);
    std::setlocale(LC_ALL, saved.c_str());
}

// The pull: an unchanged reservation is not written, a changed one overwrites the local
// booking, a cancelled one deletes it, a cancelled one without a local booking is not
// stored, a new one is stored; rooms without a channel id are not asked.
TEST_F(THostelPlanManagerTest, PullFromTheChannelManager) {
    auto& fake = UseFake();
    THostelItem same = Remote("R1", "ANA KOVAČIČ");
    THostelItem changed = Remote("R2", "BOR NOVAK");
    THostelItem cancelled = Remote("R3", "CENE ZUPAN");
    THostelItem unknownCancelled = Remote("R4", "DANA OBLAK");
    THostelItem fresh = Remote("R5", "EVA HORVAT");
    // The local copies; LINK is only local, so a write would clear it.
    for (THostelItem* local : {&same, &changed, &cancelled}) {
        THostelItem copy = *local;
        copy.LinkToDoc = "LOCAL";
        ASSERT_GT(plan_->Save(copy, THostelItemAction::haNone), 0);
    }
    changed.Notes = "Prihod ob 20h";
    cancelled.Status = THostelItemStatus::hisCancelled;
    unknownCancelled.Status = THostelItemStatus::hisCancelled;
    fake.Reservations["EXT-1"] = {same, changed, cancelled, unknownCancelled, fresh};

    ASSERT_TRUE(plan_->GetChannelReservations(TDateTime::FromDate(2026, 7, 20),
                                              TDateTime::FromDate(2026, 7, 27)));
    EXPECT_EQ(fake.Asked, (std::vector<std::string>{"EXT-1"})) << "rooms 2 (\"0\") and 3 skipped";
    EXPECT_EQ(Value("SELECT LINK FROM hostel WHERE EXTERNAL_ID = 'R1'"), "LOCAL") << "unchanged";
    EXPECT_EQ(
        Value("SELECT CONCAT(COALESCE(LINK, ''), '|', NOTES) FROM hostel WHERE EXTERNAL_ID = 'R2'"),
        "|Prihod ob 20h");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel WHERE EXTERNAL_ID IN ('R3', 'R4')"), 0);
    EXPECT_EQ(Value("SELECT TITLE FROM hostel WHERE EXTERNAL_ID = 'R5'"), "EVA HORVAT");
    EXPECT_TRUE(fake.Created.empty() && fake.Updated.empty()) << "a pull pushes nothing back";
    EXPECT_EQ(fake.Cancelled, (std::vector<std::string>{"R3"}))
        << "a booking cancelled there is cancelled there, and only that one";

    // A failing room makes the pull report failure.
    fake.FailFor = "EXT-1";
    EXPECT_FALSE(plan_->GetChannelReservations(TDateTime::FromDate(2026, 7, 20),
                                               TDateTime::FromDate(2026, 7, 27)));
}

// A new reservation made at the till is pushed to the channel manager and keeps the id it
// gets there; without a channel manager the pull is a no-op that succeeds.
TEST_F(THostelPlanManagerTest, ReservingPushesToTheChannelManager) {
    EXPECT_TRUE(plan_->GetChannelReservations(TDateTime::FromDate(2026, 7, 20),
                                              TDateTime::FromDate(2026, 7, 27)));
    auto& fake = UseFake();
    THostelItem item = Remote("", "FANI KRAJNC");
    const int id = plan_->Save(item, THostelItemAction::haReserving);
    ASSERT_GT(id, 0);
    EXPECT_EQ(fake.Created, (std::vector<int>{id}));
    EXPECT_EQ(Value("SELECT EXTERNAL_ID FROM hostel WHERE ID = " + std::to_string(id)),
              "NEW-" + std::to_string(id));
    (void)plan_->Save(item, THostelItemAction::haNone);
    EXPECT_TRUE(fake.Updated.empty()) << "only a reserving save pushes";
}

// Deleting a booking keeps its bill that the tax authority registered, tells which one,
// and deletes the booking with its guest-book entries and the other bookings of its group.
TEST_F(THostelPlanManagerTest, DeleteKeepsRegisteredInvoices) {
    auto& fake = UseFake();
    THostelItem first = Booking(1, 2, Money(100), 2, 0, 0);
    THostelItem member = Booking(2, 2, Money(100), 2, 0, 0);
    member.ParentItemId = first.Id;
    member.ExternalId = "R9";
    ASSERT_GT(plan_->Save(member, THostelItemAction::haNone), 0);
    TGuest guest;
    guest.FirstName = "Ana";
    ASSERT_GT(plan_->AddGuest(first, guest), 0);
    EXPECT_TRUE(plan_->IsGroupReservation(member.Id));

    auto bill = Till().NewDocument(1, 1, {{98, 1}});
    bill->Link = THostelPlanManager::PlanLink(first.Id);
    bill->FursId = "FURS-1";
    const int billId = Till().Manager->Save(bill.get(), false, false);
    ASSERT_GT(billId, 0);

    const auto result = plan_->Delete(first.Id, false);
    EXPECT_TRUE(result.Deleted);
    ASSERT_EQ(result.KeptInvoices.size(), 1u);
    EXPECT_EQ(result.KeptInvoices[0], bill->DocUniqId());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM doc_headers WHERE ID = " + std::to_string(billId)), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel_guestbook"), 0);
    EXPECT_EQ(fake.Cancelled, (std::vector<std::string>{"R9"}));
}

// Moving a booking moves the group members that shared its dates, not the others.
TEST_F(THostelPlanManagerTest, MovingTakesTheGroupAlong) {
    THostelItem first = Booking(1, 2, Money(100), 2, 0, 0);
    THostelItem together = Booking(2, 2, Money(100), 2, 0, 0);
    THostelItem later = Booking(3, 4, Money(100), 2, 0, 0);
    for (THostelItem* member : {&together, &later}) {
        member->ParentItemId = first.Id;
        ASSERT_GT(plan_->Save(*member, THostelItemAction::haNone), 0);
    }
    const TDateTime from = TDateTime::FromDate(2026, 8, 1, 14);
    const TDateTime to = TDateTime::FromDate(2026, 8, 3, 10);
    ASSERT_EQ(plan_->UpdatePlanItem(first.Id, 0, from, to), first.Id);
    EXPECT_EQ(
        Value("SELECT GROUP_CONCAT(CONCAT(RESOURCE_ID, '@', DATE_START) ORDER BY ID) FROM hostel"),
        "1@2026-08-01 14:00:00,2@2026-08-01 14:00:00,3@2026-07-20 14:00:00");
}

// Guests are found by their document and names; a guest's key card finds the booking.
TEST_F(THostelPlanManagerTest, GuestsAndKeyCards) {
    THostelItem stay = Booking(1, 2, Money(100), 1, 0, 0);
    TGuest guest;
    guest.FirstName = "Špela";
    guest.LastName = "Žagar";
    guest.Document = "PA123";
    guest.BirthDate = TDateTime::FromDate(1990, 5, 17);
    const int entry = plan_->AddGuest(stay, guest);
    ASSERT_GT(entry, 0);
    ASSERT_GT(guest.GuestId, 0);

    auto found = plan_->LoadGuestEx("PA123", "Žagar", "");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->GuestId, guest.GuestId);
    EXPECT_EQ(found->BirthDate, TDateTime::FromDate(1990, 5, 17));
    EXPECT_FALSE(plan_->LoadGuestEx("PA123", "Novak", ""));
    EXPECT_FALSE(plan_->LoadGuestEx("", "", ""));

    EXPECT_FALSE(plan_->CheckCardAllowed("K-77"));
    ASSERT_TRUE(plan_->UpdateGuestKey(entry, "K-77"));
    EXPECT_TRUE(plan_->CheckCardAllowed("K-77"));
    auto byKey = plan_->LoadByKey("K-77");
    ASSERT_TRUE(byKey);
    EXPECT_EQ(byKey->Id, stay.Id);
    EXPECT_FALSE(plan_->LoadByKey("K-78"));
}

// Cleaning done turns a room waiting for cleaning ready, and only such a room.
TEST_F(THostelPlanManagerTest, CleaningDone) {
    THostelItem inTwo = Booking(2, 1, Money(50), 1, 0, 0);
    EXPECT_TRUE(plan_->ProcessCleaningDone(inTwo));
    EXPECT_EQ(Value("SELECT STATUS FROM hostel_resources WHERE ID = 2"), "0");
    THostelItem inOne = Booking(1, 1, Money(50), 1, 0, 0);
    EXPECT_FALSE(plan_->ProcessCleaningDone(inOne)) << "room 1 is not waiting for cleaning";
}

// Link texts name a booking; anything else gives 0.
TEST(THostelPlanLinkTest, GetDocIdReadsTheLink) {
    const std::pair<const char*, int> cases[] = {{"HOSTEL:42", 42}, {"42", 42},      {"HOSTEL:", 0},
                                                 {"HOSTEL:4x", 0},  {"SOURCE:3", 0}, {"", 0}};
    for (const auto& [link, id] : cases)
        EXPECT_EQ(THostelPlanManager::GetDocId(link), id) << link;
    EXPECT_EQ(THostelPlanManager::PlanLink(7), "HOSTEL:7");
}

} // namespace
} // namespace vesk
