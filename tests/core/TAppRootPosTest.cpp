// The till journal as the root makes it: one manager on the shared connection, and a close
// that reaches the other tills through the real broker.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "journal/JournalFixtures.h"
#include "journal/TMqttPosEventSender.h"
#include "journal/TPosManager.h"
#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vesk {
namespace {

using test::TQueueDispatcher;
using test::UniqueName;

TMqttSettings BrokerFor(const std::string& database) {
    TMqttSettings settings;
    settings.Host = test::TestServer::MqttHost();
    settings.Port = static_cast<unsigned>(test::TestServer::MqttPort());
    settings.Username = "vesk-test";
    settings.Password = "s3cret-broker-pw";
    settings.Subscriptions = {TMqttManager::DatabaseTopic(database)};
    settings.ReconnectDelayMin = 1;
    settings.ReconnectDelayMax = 1;
    return settings;
}

class TAppRootPosTest : public test::JournalTest {
protected:
    void SetUp() override {
        JournalTest::SetUp();
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        root_ = std::make_unique<TAppRoot>(settings_, connection_, clock_);
        root_->CreateUserManager(false);
    }

    TDbConnection connection_{Database().Params()};
    TAppSettings settings_;
    std::unique_ptr<TAppRoot> root_;
};

// The journal comes with the managers it needs (after stock, before the fiscal client) and
// goes with them.
TEST_F(TAppRootPosTest, JournalIsMadeInItsPlaceAndFreedWithTheOthers) {
    ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Stock));
    EXPECT_EQ(root_->Pos(), nullptr) << "stock comes before the journal";
    ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Pos));
    ASSERT_NE(root_->Pos(), nullptr);
    EXPECT_EQ(root_->DavBlag(), nullptr) << "the fiscal client comes after the journal";
    root_->DisconnectManagers();
    EXPECT_EQ(root_->Pos(), nullptr);
}

// A close booked by one till arrives at another till on the same database topic as a POS
// event from the closing till carrying the operator's full name; the sender set before
// the managers exist is the one the journal uses.
TEST_F(TAppRootPosTest, CloseReachesTheOtherTillThroughTheBroker) {
    const std::string database = UniqueName("Vt_Close");
    const std::string topic = TMqttManager::DatabaseTopic(database);
    TQueueDispatcher closingUi;
    TQueueDispatcher otherUi;
    const auto closingId = TMqttManager::MakeClientId("VeskPOS", UniqueName("closing"));
    TMqttManager closing(BrokerFor(database), closingId, closingUi);
    TMqttManager other(BrokerFor(database), TMqttManager::MakeClientId("VeskPOS", UniqueName("b")),
                       otherUi);
    std::vector<TXmlPacket> heard;
    other.SetPacketHandler(
        [&](const TXmlPacket& packet, std::string_view) { heard.push_back(packet); });
    ASSERT_TRUE(closing.Start());
    ASSERT_TRUE(other.Start());
    ASSERT_TRUE(closingUi.RunUntil([&] { return closing.IsConnected(); }));
    ASSERT_TRUE(otherUi.RunUntil([&] { return other.IsSubscribed(topic); }));

    TMqttPosEventSender events(closing);
    root_->SetPosEventSender(&events);
    ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Pos));
    AddSale({.Id = 1001, .Total = "12.20", .Paid = "12.20", .BaseHi = "10", .TaxHi = "2.20"});
    AddPayment(1001, 1001, "12.20", 1, "2030-06-15 10:00:00");

    const auto log =
        root_->Pos()->PerformFinish({"blagajna", "Blagajna Prva"}, {}, Money(), Money(), "", false);
    ASSERT_GT(log->Id, 0) << log->FinishError;
    EXPECT_EQ(log->TotalCash, M("12.20"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM pos_log"), "1");

    ASSERT_TRUE(otherUi.RunUntil([&] {
        return std::any_of(heard.begin(), heard.end(), [](const TXmlPacket& packet) {
            return packet.Command == TCommand::POS_EVENT;
        });
    })) << "no POS event reached the other till";
    const auto event = std::find_if(heard.begin(), heard.end(), [](const TXmlPacket& packet) {
        return packet.Command == TCommand::POS_EVENT;
    });
    EXPECT_EQ(event->Sender, closingId);
    EXPECT_EQ(event->Topic, topic);
    EXPECT_EQ(event->Value("Username"), "Blagajna Prva");

    root_->DisconnectManagers();
    closing.Stop();
    other.Stop();
}

} // namespace
} // namespace vesk
