/*
 * Exercises the keycard manager against a test database of door readers and keycards and, in the
 * two broker tests, against a live MQTT broker where a fake door-reader service records every
 * command and the set of keys each reader holds. SetUp replaces the reader and keycard tables with
 * a fixed set and only then builds the manager. Tests that inspect what readers heard must call
 * ConnectBroker first and Drain before reading the fake, because the beep sent by Drain is the
 * marker that earlier commands have arrived. The captured log is searched both for expected
 * messages and for card codes and reader passwords that must never appear.
 */
#include "accommodation/keycards/TRfidManager.h"

#include "accommodation/FakeDoorReaders.h"
#include "accommodation/HostelFixtures.h"
#include "data/FixedClock.h"
#include "data/TTableManager.h"
#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttManager.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

using test::TFakeDoorReaders;

// Two reception readers whose titles sort the other way round than their ids, the entrance,
// a reader at each of rooms 1 and 2, and a directly connected one in the cellar.
constexpr const char* kReaders = R"SQL(
DELETE FROM hostel_readers; DELETE FROM hostel_keycards;
INSERT INTO hostel_readers (ID, HOSTEL_ID, TITLE, DESCRIPTION, CUSTOM_PARAM, PARAMS, IP, PORT) VALUES
(1, 7, 'Vhod', 'Glavni vhod', '', 'ENTRANCE', 'MQTT', 0),
(2, 7, 'Recepcija B', 'Šank', '', 'RECEPTION', 'MQTT', 0),
(5, 7, 'Recepcija A', '', '', 'RECEPTION,REC_ENTRANCE', 'MQTT', 0),
(3, 7, 'Soba Čaplja', '', '', '', 'MQTT', 0),
(4, 7, 'Soba Štorklja', '', '', '', 'MQTT', 0),
(6, 7, 'Klet', '', '', '', '192.168.1.50', 23);
UPDATE hostel_resources SET READER_ID = 4 WHERE ID = 2;
)SQL";

// Card codes as readers report them; none of them may reach the log.
constexpr const char* kRoomCard = "04A1B2C3D4E5F6";
// The four codes play different parts: a card for one room and the entrance, one for two rooms and
// the entrance, one stored for reader 0, and one listing reader 99, which is not among the loaded
// readers.
constexpr const char* kTwoRoomCard = "0A0B0C0D0E0F1011";
constexpr const char* kNoReaderCard = "5A5A5A5A5A5A5A5A";
constexpr const char* kUnknownReaderCard = "77E3E3E3E3E3E3E3";

// Gives the card one access entry per reader id, all at property 7 with the same window. The
// default window, 19 July 14:00 to 22 July 10:00, contains the fixture clock's 20 July 10:00, so a
// card made with it counts as valid today.
TKeyCard Card(const std::string& key, const std::vector<int>& readers,
              TDateTime from = TDateTime::FromDate(2026, 7, 19, 14),
              TDateTime to = TDateTime::FromDate(2026, 7, 22, 10)) {
    TKeyCard card;
    card.Key = key;
    for (const int reader : readers)
        card.AccessList.push_back({7, reader, from, to, {"GUEST"}, "Gost"});
    return card;
}

class TRfidManagerTest : public test::HostelDbTest {
protected:
    void SetUp() override {
        HostelDbTest::SetUp();
        // The reader script holds several statements in one Exec. If it fails, the message shows
        // the database error and the manager is never built.
        ASSERT_TRUE(Sql().Exec(kReaders)) << Sql().LastError();
        // Built after the six readers exist; the reader tests expect its list to hold exactly
        // these.
        rfid_ = std::make_unique<TRfidManager>(Connection(), clock_, settings_);
    }

    /// A till on the broker with the door-reader service listening on its topic.
    void ConnectBroker() {
        // A unique topic keeps parallel runs on a shared broker from hearing each other's
        // commands; the fake and the till both use it.
        const std::string topic = TMqttManager::DatabaseTopic(test::UniqueName("Vt_Rfid"));
        readers_ = std::make_unique<TFakeDoorReaders>(topic);
        TMqttSettings mqtt;
        mqtt.Host = test::TestServer::MqttHost();
        mqtt.Port = static_cast<unsigned>(test::TestServer::MqttPort());
        mqtt.Username = "vesk-test";
        mqtt.Password = "s3cret-broker-pw";
        mqtt.Subscriptions = {topic};
        // Minimum and maximum are both 1, so a dropped connection is retried after the same short
        // delay each time and never backs off.
        mqtt.ReconnectDelayMin = mqtt.ReconnectDelayMax = 1;
        mqtt_ = std::make_unique<TMqttManager>(
            mqtt, TMqttManager::MakeClientId("VeskPOS", test::UniqueName("till")), dispatcher_);
        ASSERT_TRUE(mqtt_->Start());
        // Pumps the queued dispatcher until the broker confirms the subscription; on timeout the
        // captured log is printed.
        ASSERT_TRUE(dispatcher_.RunUntil([this, topic] { return mqtt_->IsSubscribed(topic); }))
            << log_.Text();
        // The broker is attached only once subscribed, so no command sent afterwards can be lost
        // to a missing subscription.
        rfid_->SetMqttManager(mqtt_.get());
    }

    /// Everything sent before has reached the service once the beep has.
    void Drain() {
        // A beep to reader 2 at property 7 carries no key, which is why it shows up as "RFID_BEEP
        // 2 7" with two spaces in the heard list.
        ASSERT_TRUE(rfid_->Beep(2, 7));
        ASSERT_TRUE(readers_->WaitFor(TCommand::RFID_BEEP));
    }

    // Counts a card's rows across all readers.
    int Rows(const std::string& key) {
        return Count("SELECT COUNT(*) FROM hostel_keycards WHERE KEYCARD = '" + key + "'");
    }

    test::TLogCapture log_;
    // Fixed at 20 July 2026 10:00 local time, which is "today" for the validity checks.
    test::FixedClock clock_{test::LocalTime(2026, 7, 20, 10)};
    // Default-constructed, so it carries the built-in reader codes.
    TRfidSettings settings_;
    test::TQueueDispatcher dispatcher_;
    std::unique_ptr<TFakeDoorReaders> readers_;
    std::unique_ptr<TMqttManager> mqtt_;
    std::unique_ptr<TRfidManager> rfid_;
};

// Readers load in title order with their rooms; roles pick the first in that order; the
// reader codes come from the settings, which keep the built-in values unless set.
TEST_F(TRfidManagerTest, ReadersRolesAndSettings) {
    std::vector<int> order;
    for (const auto& reader : rfid_->Readers())
        order.push_back(reader.Id);
    // Title order is Klet, Recepcija A, Recepcija B, Soba Čaplja, Soba Štorklja, Vhod, giving ids
    // 6, 5, 2, 3, 4, 1; Štorklja sorting after Čaplja shows the collation places Š after Č.
    EXPECT_EQ(order, (std::vector<int>{6, 5, 2, 3, 4, 1}));
    ASSERT_TRUE(rfid_->ReceptionReader());
    // Readers 2 and 5 both have RECEPTION; reader 5 wins on title even though its id is larger.
    EXPECT_EQ(rfid_->ReceptionReader()->Title, "Recepcija A") << "first in title order";
    ASSERT_TRUE(rfid_->EntranceReader());
    EXPECT_EQ(rfid_->EntranceReader()->Id, 1);
    EXPECT_EQ(rfid_->ReceptionEntranceReader()->Id, 5);
    // Reader 5's params contain "REC_ENTRANCE", yet the ENTRANCE lookup returns reader 1, so a
    // role is matched against whole comma-separated items, not substrings.
    EXPECT_EQ(rfid_->GetReaderByRole("ENTRANCE")->Id, 1) << "REC_ENTRANCE is another role";
    EXPECT_FALSE(rfid_->GetReaderByRole("CLEANING"));
    EXPECT_TRUE(log_.Contains("Reader for role \"CLEANING\" not found!"));
    ASSERT_TRUE(rfid_->GetReaderByResourceId(2));
    // Set by the UPDATE at the end of the reader script.
    EXPECT_EQ(rfid_->GetReaderByResourceId(2)->Id, 4);
    EXPECT_FALSE(rfid_->GetReaderByResourceId(3)) << "room 3 has no reader";
    EXPECT_FALSE(rfid_->GetReaderByUnique("HW-1"));

    auto copy = rfid_->GetReader(3);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ResourceId, 1);
    EXPECT_EQ(copy->AdminPass, TRfidSettings::kDefaultAdminPass);
    EXPECT_EQ(copy->DoorPass, TRfidSettings::kDefaultDoorPass);
    EXPECT_FALSE(rfid_->GetReader(99));

    // With the extra flag set, only reader 6 loads: the one given a network address and port
    // instead of MQTT.
    TRfidManager telnet(Connection(), clock_, settings_, true);
    ASSERT_EQ(telnet.Readers().size(), 1u);
    EXPECT_EQ(telnet.Readers().front().Id, 6);

    TTableManager tables(Connection(), clock_);
    ASSERT_TRUE(tables.SetVariable("RFID_DOOR_PASS", "8642", false));
    TRfidSettings stored;
    // Only RFID_DOOR_PASS is stored, so DoorPass takes the stored value while AdminPass keeps its
    // built-in default.
    stored.LoadDb(tables);
    EXPECT_EQ(stored.DoorPass, "8642");
    EXPECT_EQ(stored.AdminPass, TRfidSettings::kDefaultAdminPass);
    TRfidManager configured(Connection(), clock_, stored);
    EXPECT_EQ(configured.NewReader().DoorPass, "8642");
    EXPECT_FALSE(log_.Contains("8642")) << "reader codes are never logged";
}

// The lists of cards valid today: a room's reader, with or without the cards of readers
// that serve no room (the entrance).
TEST_F(TRfidManagerTest, CardsValidToday) {
    // Valid today on room reader 3 and entrance reader 1.
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kRoomCard, {3, 1}), false));
    // Valid only until 19 July 10:00, a day before the fixture clock, so it has expired.
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kTwoRoomCard, {4}, TDateTime::FromDate(2026, 7, 1),
                                       TDateTime::FromDate(2026, 7, 19, 10)),
                                  false));
    // Flattens a dataset into "card@reader" strings. The EXPECT_TRUE records a missing dataset but
    // still returns an empty list, so later comparisons fail instead of crashing.
    const auto list = [](std::unique_ptr<TDataset> rows) {
        std::vector<std::string> found;
        EXPECT_TRUE(rows);
        if (rows)
            for (rows->First(); !rows->Eof(); rows->Next())
                found.push_back(rows->AsText("KEYCARD") + "@" + rows->AsText("READER_ID"));
        return found;
    };
    const std::string room = std::string(kRoomCard) + "@3";
    const std::string entrance = std::string(kRoomCard) + "@1";
    // Second argument 0 with the flag off yields only rows of readers that serve a room. Room 1
    // with the flag on adds the entrance row first, and room 2's only card has expired.
    EXPECT_EQ(list(rfid_->ViewKeyCards(7, 0, false)), std::vector<std::string>{room})
        << "expired card left out, entrance row has no room";
    EXPECT_EQ(list(rfid_->ViewKeyCards(7, 1, true)), (std::vector<std::string>{entrance, room}));
    EXPECT_TRUE(list(rfid_->ViewKeyCards(7, 2, false)).empty());
    auto onReader = rfid_->ViewReaderKeyCards(7, 3, false);
    ASSERT_TRUE(onReader);
    EXPECT_EQ(onReader->RowCount(), 1u);

    auto loaded = rfid_->LoadKeyCard(kRoomCard);
    ASSERT_TRUE(loaded);
    // The card was given readers {3, 1} but its reader text reads "1/3".
    EXPECT_EQ(loaded->Readers(), "1/3");
    EXPECT_EQ(loaded->AccessList.back().ValidTo.ToLocalSeconds(),
              TDateTime::FromDate(2026, 7, 22, 10).ToLocalSeconds());
    // Its access group is "GUEST".
    EXPECT_FALSE(loaded->AccessList.front().IsForCleaned());
    EXPECT_FALSE(rfid_->LoadKeyCard("NI-TAKE-KARTICE"));
}

// On the real broker: a card with readers "0" is stored but not sent; removing a room card
// with two entries also takes it off the entrance (reader and row), with three it stays
// there; a reader that is not loaded hears nothing, yet its row goes. No card code reaches
// the log.
TEST_F(TRfidManagerTest, EntranceRuleOnTheBroker) {
    ConnectBroker();
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kRoomCard, {3, 1}), false));
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kTwoRoomCard, {3, 4, 1}), false));
    // Reader 0 means no reader: the row is stored, but no ADDKEY appears for this card in the
    // heard list below.
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kNoReaderCard, {0}), false));
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kUnknownReaderCard, {99, 4, 1}), false));
    EXPECT_EQ(Rows(kNoReaderCard), 1) << "stored even though no reader hears of it";

    auto roomCard = rfid_->LoadKeyCard(kRoomCard);
    auto twoRoomCard = rfid_->LoadKeyCard(kTwoRoomCard);
    auto unknownReaderCard = rfid_->LoadKeyCard(kUnknownReaderCard);
    ASSERT_TRUE(roomCard && twoRoomCard && unknownReaderCard);
    EXPECT_TRUE(rfid_->RemoveKeyCard(*roomCard, 3));
    EXPECT_TRUE(rfid_->RemoveKeyCard(*twoRoomCard, 3));
    EXPECT_TRUE(rfid_->RemoveKeyCard(*unknownReaderCard, 99));
    Drain();

    std::vector<std::string> heard;
    for (const auto& packet : readers_->Commands())
        heard.push_back(std::string(CommandName(packet.Command)) + " "
                        + packet.Value("Key").substr(0, 4) + " " + packet.Value("ReaderId") + " "
                        + packet.Value("HostelId"));
    // ADDKEY names every reader of a card joined by "/", including the unloaded 99. The room card
    // had two entries, so removing it at 3 also deletes it at entrance 1. The two-room card had
    // three, so only reader 3 hears. Removal at 99 sends nothing.
    EXPECT_EQ(heard, (std::vector<std::string>{"RFID_ADDKEY 04A1 3/1 7", "RFID_ADDKEY 0A0B 3/4/1 7",
                                               "RFID_ADDKEY 77E3 99/4/1 7",
                                               "RFID_DELETEKEY 04A1 3 7", "RFID_DELETEKEY 04A1 1 7",
                                               "RFID_DELETEKEY 0A0B 3 7", "RFID_BEEP  2 7"}));
    const auto keys = readers_->Keys();
    EXPECT_TRUE(keys.at("3").empty());
    // Reader 1 still holds the two cards that kept three entries; the room card is gone from it.
    EXPECT_EQ(keys.at("1"), (std::set<std::string>{kTwoRoomCard, kUnknownReaderCard}));
    EXPECT_EQ(Rows(kRoomCard), 0) << "the entrance row went with the entrance permission";
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM hostel_keycards WHERE KEYCARD = '")
                    + kTwoRoomCard + "' AND READER_ID IN (1, 4)"),
              2);
    // The row for reader 99 is deleted even though no command went out for it.
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM hostel_keycards WHERE KEYCARD = '")
                    + kUnknownReaderCard + "' AND READER_ID = 99"),
              0);

    const std::string text = log_.Text();
    // The key is masked to its last two characters.
    EXPECT_NE(text.find("Adding key: ****F6, exclusive: False"), std::string::npos) << text;
    EXPECT_NE(text.find("Remove key from entrance: True"), std::string::npos);
    EXPECT_NE(text.find("Remove key from entrance: False"), std::string::npos);
    EXPECT_NE(text.find("Removing key from entrance reader: Vhod"), std::string::npos);
    for (const char* code : {kRoomCard, kTwoRoomCard, kNoReaderCard, kUnknownReaderCard})
        EXPECT_EQ(text.find(code), std::string::npos) << code << " is in the log";
}

// Withdrawing a card from the whole property, resetting a reader, opening a door and an
// exclusive card that gives up its other doors, as the reader service hears them.
TEST_F(TRfidManagerTest, PropertyResetDoorAndExclusiveOnTheBroker) {
    ConnectBroker();
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kTwoRoomCard, {3, 4, 1}), false));
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kRoomCard, {3, 1}), false));
    // Deletes every row of the card at property 7 and sends a single DELETEKEY naming all loaded
    // readers, checked further down.
    EXPECT_TRUE(rfid_->RemoveKeyCardHostel(*rfid_->LoadKeyCard(kTwoRoomCard), 7));
    EXPECT_EQ(Rows(kTwoRoomCard), 0);
    // Reader 4 is loaded with exactly the listed keys; reader 99 is not loaded, so its reset
    // fails.
    EXPECT_TRUE(rfid_->RfidResetReader(4, {"K1", "K2"}));
    EXPECT_FALSE(rfid_->RfidResetReader(99, {"K3"})) << "a reader that is not loaded";
    EXPECT_TRUE(rfid_->OpenDoor(3, 7));
    // Exclusive: the room card had rows at 3 and 1, and afterwards only reader 4 holds it and one
    // row remains.
    ASSERT_TRUE(rfid_->AddKeyCard(Card(kRoomCard, {4}), true));
    EXPECT_EQ(Rows(kRoomCard), 1);
    // No reader announced this hardware id, so there is no one to answer.
    EXPECT_FALSE(rfid_->SendHelloAns("READER-X", "HW-UNKNOWN")) << "no reader announced so";
    Drain();

    const auto keys = readers_->Keys();
    EXPECT_EQ(keys.at("1"), std::set<std::string>{}) << "the property's readers all dropped it";
    EXPECT_EQ(keys.at("3"), std::set<std::string>{}) << "the exclusive card left room 1";
    EXPECT_EQ(keys.at("4"), (std::set<std::string>{"K1", "K2", kRoomCard}));
    const auto commands = readers_->Commands();
    const auto opened = std::find_if(commands.begin(), commands.end(), [](const TXmlPacket& p) {
        return p.Command == TCommand::RFID_OPENDOOR;
    });
    ASSERT_NE(opened, commands.end());
    EXPECT_EQ(opened->Value("ReaderId"), "3");
    // find_if returns the first DELETEKEY whose reader list contains "/", which is the
    // property-wide one sent before the exclusive add.
    const auto hostelWide = std::find_if(commands.begin(), commands.end(), [](const TXmlPacket& p) {
        return p.Command == TCommand::RFID_DELETEKEY
               && p.Value("ReaderId").find('/') != std::string::npos;
    });
    ASSERT_NE(hostelWide, commands.end());
    // All loaded readers appear, in title order.
    EXPECT_EQ(hostelWide->Value("ReaderId"), "6/5/2/3/4/1");
    EXPECT_EQ(log_.Text().find(kRoomCard), std::string::npos);
}

} // namespace
} // namespace vesk
