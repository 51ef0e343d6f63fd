/*
 * Checks how the till exchanges bookings with a channel manager through PlanDbTest's plan manager.
 * The round trip activates the real client, made by the factory for the type stored in a database
 * variable, against a local fake service trusted through the test CA, and compares both sides
 * field by field. The other tests give the plan a RecordingChannelManager to check a pull that
 * fails for one room, and how the timer entry point paces pulls. Rooms with external id "0" or
 * empty are never asked.
 */
#include "accommodation/PlanFixtures.h"
#include "accommodation/channels/TChannelManagerFactory.h"
#include "accommodation/channels/TChannelSync.h"
#include "accommodation/channels/TJsonValues.h"
#include "accommodation/fakes/TFakeChannelApi.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "messaging/MqttTestSupport.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using json = nlohmann::json;

// The same key configures both the fake service and the settings, and the round trip checks that
// it never appears in the log.
constexpr const char* kApiKey = "kanal-kljuc-7f3a";

class TChannelPullTest : public test::PlanDbTest {
protected:
    /// Rooms 1 and 3 synchronised ("EXT-1", "EXT-3"), room 2 not ("0"), read afresh.
    void SynchroniseRoomThree() {
        ASSERT_TRUE(Sql().Exec("UPDATE hostel_resources SET EXTERNAL_ID = 'EXT-3' WHERE ID = 3"));
        // plan_ is dropped before hostels_ is replaced, so no plan is ever left built on the old
        // hostel manager. The new pair reads room 3's external id.
        plan_.reset();
        hostels_ = std::make_unique<THostelManager>(till_->Connection);
        plan_ = std::make_unique<THostelPlanManager>(till_->Connection, *hostels_, *partners_,
                                                     *documents_, *tables_, settings_, clock_);
    }

    /// The channel manager as the application starts it: the type from the variable, the key
    /// from the settings, the client from the factory.
    void Activate(const test::TFakeChannelApi& fake) {
        settings_.ChannelManagerActive = true;
        settings_.ChannelManagerSecret = kApiKey;
        // The type comes from the variable, while the active flag and key come from settings_, so
        // all of these are set before ActivateChannelManager.
        ASSERT_TRUE(tables_->SetVariable("CHANNEL_MANAGER_TYPE", "Smoobu", false));
        TRestOptions options;
        options.BaseUrl = fake.Url();
        // The client is given the test CA file, so it can verify the fake's certificate.
        options.CaFile = test::TFursTestPki::Instance().CaFile();
        // options is captured by copy. hostels_ is read through `this` when the factory runs, so
        // the factory sees whichever hostel manager is current then.
        plan_->SetChannelManagerFactory([this, options](const std::string& type) {
            return TChannelManagerFactory::Create(type, hostels_->Hostel(), options);
        });
        plan_->ActivateChannelManager();
        ASSERT_TRUE(plan_->UsingChannelManager());
    }

    // Saves a room-1 booking, then saves it again with the given external id and status, so the
    // row looks like one an earlier pull wrote.
    THostelItem Local(const std::string& externalId, THostelItemStatus status) {
        THostelItem item = Booking(1, 3, Money(300), 2, 0, 0);
        item.ExternalId = externalId;
        item.Status = status;
        EXPECT_GT(plan_->Save(item, THostelItemAction::haNone), 0);
        return item;
    }

    test::TLogCapture log_;
};

// The service's JSON shape for one booking. Each one is on room EXT-1 with 2 adults and price
// 240.5; only the id, guest and dates vary.
json Reservation(int id, const std::string& guest, const std::string& arrival,
                 const std::string& departure) {
    return {{"id", id},
            {"type", "reservation"},
            {"arrival", arrival},
            {"departure", departure},
            {"created-at", "2026-07-01 09:00"},
            {"check-in", "15:00"},
            {"check-out", "10:00"},
            {"apartment", {{"id", "EXT-1"}}},
            {"channel", {{"name", "Posrednik"}}},
            {"guest-name", guest},
            {"adults", 2},
            {"children", 0},
            {"price", 240.5},
            {"notice", "Opomba"},
            {"prepayment-paid", "No"}};
}

// The fake's booking and the till's agree on everything the two exchange.
void ExpectSame(const json& remote, const THostelItem& local) {
    SCOPED_TRACE(remote.dump());
    const auto text = [&remote](const char* field) {
        // Strings are taken unquoted and anything else is dumped, so a numeric field such as
        // adults 2 becomes "2".
        return remote[field].is_string() ? remote[field].get<std::string>() : remote[field].dump();
    };
    // Whole seconds: the database keeps no fractions of them.
    EXPECT_EQ(local.DateFrom.ToLocalSeconds(),
              TJsonValues::DateTime(text("arrival") + " " + text("check-in")).ToLocalSeconds());
    EXPECT_EQ(local.DateTo.ToLocalSeconds(),
              TJsonValues::DateTime(text("departure") + " " + text("check-out")).ToLocalSeconds());
    EXPECT_EQ(local.Notes, text("notice"));
    EXPECT_EQ(local.Adults, remote["adults"].get<int>());
    EXPECT_EQ(local.Children, remote["children"].get<int>());
    EXPECT_EQ(local.TotalPrice, TJsonValues::Amount(remote, "price"));
    // The till keeps guest names upper-cased, so the remote name is upper-cased before comparing.
    EXPECT_EQ(local.Title, THostelItem::UpperText(text("guest-name")));
    ASSERT_TRUE(local.Resource);
    EXPECT_EQ(local.Resource->Id, 1);
}

// Pull, edit at the till, push, create at the till, push: the service and the database
// hold the same bookings, and the next pull finds nothing to write.
TEST_F(TChannelPullTest, PullEditPushRoundTrip) {
    test::TFakeChannelApi fake(test::TFursTestPki::Instance(), test::TChannelFlavour::Paged,
                               kApiKey);
    // Both reservations sit on the fake before activation, so the first pull has to import both.
    fake.Put(Reservation(301, "Ana Kovačič", "2026-07-21", "2026-07-24"));
    fake.Put(Reservation(302, "Bor Novak", "2026-07-22", "2026-07-25"));
    Activate(fake);

    std::vector<TChannelPullProgress> progress;
    ASSERT_TRUE(plan_->GetChannelReservations(
        TDateTime::FromDate(2026, 7, 20), TDateTime::FromDate(2026, 7, 27),
        [&progress](const TChannelPullProgress& p) { progress.push_back(p); }));
    // Two reports for the one synchronised room: the first names it with Total 1, the second has
    // Done 1 and its 2 reservations.
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].Room, "Soba Čaplja");
    EXPECT_EQ(progress[0].Total, 1) << "only room 1 is synchronised";
    EXPECT_EQ(progress[1].Done, 1);
    EXPECT_EQ(progress[1].Reservations, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel"), 2);
    EXPECT_EQ(Value("SELECT SOURCE_TYPE FROM hostel WHERE EXTERNAL_ID = '301'"), "3");
    for (const auto& request : fake.Requests())
        EXPECT_EQ(request.Params.at("apartmentId"), "EXT-1") << "room 2 (\"0\") is never asked";

    auto edited = plan_->LoadExtId("301");
    ASSERT_TRUE(edited);
    edited->Notes = "Pozna večerja";
    edited->Adults = 3;
    edited->DateFrom = TDateTime::FromDate(2026, 7, 21, 18);
    edited->TotalPrice = Money(260);
    // Saving with haReserving sends the edit to the service, which later comparisons check through
    // fake.Bookings().
    ASSERT_GT(plan_->Save(*edited, THostelItemAction::haReserving), 0);

    auto created = plan_->New(1);
    created->Title = "GOST NOVI";
    created->DateFrom = TDateTime::FromDate(2026, 7, 24, 15);
    created->DateTo = TDateTime::FromDate(2026, 7, 26, 10);
    created->Adults = 1;
    created->TotalPrice = Money(150);
    created->SourceTypeId = 3;
    ASSERT_GT(plan_->Save(*created, THostelItemAction::haReserving), 0);
    // Creating at the till gives the booking the service's id, and the row must carry the same id.
    ASSERT_FALSE(created->ExternalId.empty());
    EXPECT_EQ(Value("SELECT EXTERNAL_ID FROM hostel WHERE ID = " + std::to_string(created->Id)),
              created->ExternalId);

    const auto remote = fake.Bookings();
    ASSERT_EQ(remote.size(), 3u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel"), 3);
    for (const auto& booking : remote) {
        // dump() turns the numeric id, e.g. 301, into the text "301" that LoadExtId looks up.
        const std::string id = booking["id"].dump();
        auto local = plan_->LoadExtId(id);
        ASSERT_TRUE(local) << id;
        ExpectSame(booking, *local);
    }
    EXPECT_EQ(fake.Booking(created->ExternalId)["channel"]["id"], "0")
        << "a source without a channel id goes as 0";

    // Nothing changed on either side: the next pull writes nothing (the local-only link
    // survives).
    ASSERT_TRUE(
        Sql().Exec("UPDATE hostel SET LINK = 'RACUN-1' WHERE EXTERNAL_ID IN ('301', '302')"));
    ASSERT_TRUE(plan_->GetChannelReservations(TDateTime::FromDate(2026, 7, 20),
                                              TDateTime::FromDate(2026, 7, 27)));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel WHERE LINK = 'RACUN-1'"), 2);
    EXPECT_TRUE(fake.Problems().empty());
    // Nothing the client logged over the whole exchange may contain the API key.
    EXPECT_FALSE(log_.Contains(kApiKey));
}

// A pull that could not read every room writes what it read but deletes nothing; the next
// complete pull acts on the cancellation. What the channel manager overwrites is logged.
TEST_F(TChannelPullTest, FailedPullDeletesNothing) {
    SynchroniseRoomThree();
    auto& fake = [this]() -> test::RecordingChannelManager& {
        auto recording = std::make_unique<test::RecordingChannelManager>();
        auto* held = recording.get();
        plan_->SetChannelManager(std::move(recording));
        return *held;
    }();
    THostelItem cancelled = Local("R3", THostelItemStatus::hisReserved);
    THostelItem closed = Local("R4", THostelItemStatus::hisClosed);
    THostelItem remoteCancelled = cancelled;
    remoteCancelled.Id = 0;
    remoteCancelled.Status = THostelItemStatus::hisCancelled;
    THostelItem remoteReserved = closed;
    remoteReserved.Id = 0;
    remoteReserved.Status = THostelItemStatus::hisReserved;
    THostelItem fresh = remoteReserved;
    fresh.ExternalId = "R5";
    // R3 is reserved locally but cancelled remotely, R4 is closed locally but reserved remotely,
    // and R5 is new and answered twice.
    fake.Reservations["EXT-1"] = {remoteCancelled, remoteReserved, fresh, fresh};
    // Room 3 fails after room 1 has answered, so this pull reads only half of the rooms.
    fake.FailFor = "EXT-3";

    std::vector<TChannelPullProgress> progress;
    EXPECT_FALSE(plan_->GetChannelReservations(
        TDateTime::FromDate(2026, 7, 20), TDateTime::FromDate(2026, 7, 27),
        [&progress](const TChannelPullProgress& p) { progress.push_back(p); }));
    EXPECT_EQ(fake.Asked, (std::vector<std::string>{"EXT-1", "EXT-3"}));
    // Three reports for two rooms. The last one counts one room done of two, because EXT-3 failed.
    ASSERT_EQ(progress.size(), 3u);
    EXPECT_EQ(progress[1].Room, "Apartma Žerjav");
    EXPECT_EQ(progress[2].Done, 1);
    EXPECT_EQ(progress[2].Total, 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel WHERE EXTERNAL_ID = 'R3'"), 1)
        << "no deletion from a half-read pull";
    EXPECT_TRUE(fake.Cancelled.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel WHERE EXTERNAL_ID = 'R5'"), 1)
        << "a booking answered twice is stored once";
    // R4's local closed status is replaced by the remote one, and the log states the value that
    // was overwritten.
    EXPECT_EQ(Value("SELECT ITEM_STATUS FROM hostel WHERE EXTERNAL_ID = 'R4'"), "1")
        << "the channel manager wins";
    EXPECT_TRUE(log_.Contains("ExternalId=R4 taken from the channel manager, local values "
                              "replaced: status 7"))
        << log_.Text();

    // With every room answering, this pull is complete, so R3's remote cancellation deletes the
    // row and is passed on through BookingCancel.
    fake.FailFor.clear();
    EXPECT_TRUE(plan_->GetChannelReservations(TDateTime::FromDate(2026, 7, 20),
                                              TDateTime::FromDate(2026, 7, 27)));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM hostel WHERE EXTERNAL_ID = 'R3'"), 0);
    EXPECT_EQ(fake.Cancelled, (std::vector<std::string>{"R3"}));
}

// The sync entry point for the application's timer pulls once per interval, and not at all
// while no channel manager is in use.
TEST_F(TChannelPullTest, TimerTicksPullOncePerInterval) {
    TChannelSync sync(*plan_, clock_, 14, std::chrono::minutes(15));
    // Tick returns an empty optional when it does not pull. With no channel manager in use, that
    // happens on every tick.
    EXPECT_FALSE(sync.Tick()) << "no channel manager in use";
    auto recording = std::make_unique<test::RecordingChannelManager>();
    auto* fake = recording.get();
    plan_->SetChannelManager(std::move(recording));

    const auto start = clock_.Now();
    const struct {
        int minutes;
        bool pulls;
    } ticks[] = {{0, true}, {0, false}, {14, false}, {15, true}, {29, false}, {31, true}};
    std::size_t pulls = 0;
    for (const auto& tick : ticks) {
        SCOPED_TRACE(tick.minutes);
        clock_.Set(start + std::chrono::minutes(tick.minutes));
        const auto result = sync.Tick();
        // A value means a pull happened, and the value itself says whether that pull succeeded.
        EXPECT_EQ(result.has_value(), tick.pulls);
        if (result) {
            EXPECT_TRUE(*result);
        }
        pulls += tick.pulls ? 1 : 0;
        // Only room 1 is synchronised here, so each pull adds exactly one entry to Asked.
        EXPECT_EQ(fake->Asked.size(), pulls);
    }
    // SyncNow pulls at once, even though the last tick pulled within the interval.
    EXPECT_TRUE(sync.SyncNow()) << "on demand, whatever the timer";
    EXPECT_EQ(fake->Asked.size(), pulls + 1);
}

} // namespace
} // namespace vesk
