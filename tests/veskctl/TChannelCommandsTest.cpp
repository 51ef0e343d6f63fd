/*
 * Drives the admin CLI's channel and key-card commands against a suite database with demo data, a
 * fake channel service and the test broker. Run appends the connection options for that database
 * to every command. The sql_ member checks the outcome directly in the tables. Day turns an offset
 * from today into the channel code's date text, so the expectations follow the current date.
 */
#include "accommodation/channels/TJsonValues.h"
#include "accommodation/fakes/TFakeChannelApi.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttManager.h"
#include "messaging/TXmlPacket.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace vesk::admin {
namespace {

constexpr const char* kApiKey = "ukaz-kljuc-51";

class TChannelCommandsTest : public test::DemoDatabaseTest {
protected:
    struct Result {
        int Code;
        std::string Out;
        std::string Err;
    };
    Result Run(std::vector<std::string> words) {
        const auto& params = Database().Params();
        // The connection options go after the command words. The password is passed as a file, and
        // is left out when the variable is unset.
        words.insert(words.end(), {"--database", params.Database, "--host", params.Host, "--port",
                                   std::to_string(params.Port), "--user", params.User});
        if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
            words.insert(words.end(), {"--password-file", file});
        std::istringstream in;
        std::ostringstream out, err;
        const int code = TAdminCli().Run(words, in, out, err);
        return {code, out.str(), err.str()};
    }
    static std::string Day(int fromToday) {
        // Floors the current day count to midnight before adding the offset, so Day(3) is three
        // whole days after today whatever the time.
        return TJsonValues::DateText(TDateTime(std::floor(TDateTime::Now().Days()) + fromToday));
    }

    // Each test gets its own raw connection, opened when the fixture is constructed, after the
    // suite database exists.
    test::TestSql sql_{Database().Params()};
};

// The administrator's sync pulls what the service has for the synchronised room and says
// how far it came; switched off, or refused by the service, it says so and fails.
TEST_F(TChannelCommandsTest, ChannelSync) {
    // The fake serves one reservation for the external apartment id. The room with ID 1 is then
    // tagged with that id, so the sync maps the reservation onto it.
    test::TFakeChannelApi fake(test::TFursTestPki::Instance(), test::TChannelFlavour::Paged,
                               kApiKey);
    fake.Put({{"id", 777},
              {"type", "reservation"},
              {"arrival", Day(3)},
              {"departure", Day(5)},
              {"apartment", {{"id", "EXT-1"}}},
              {"guest-name", "Miha Zore"},
              {"adults", 2},
              {"price", 190}});
    ASSERT_TRUE(sql_.Exec("UPDATE hostel_resources SET EXTERNAL_ID = 'EXT-1' WHERE ID = 1"));
    const std::vector<std::string> sync = {"channel",   "sync",
                                           "--url",     fake.Url(),
                                           "--ca-file", test::TFursTestPki::Instance().CaFile(),
                                           "--days",    "14"};

    auto result = Run(sync);
    // The first sync runs before any variables are set and must fail as switched off.
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Err.find("not switched on"), std::string::npos) << result.Err;
    // These variables switch the sync on, give it the key the fake accepts and choose the channel
    // type. Each is set through the CLI itself.
    for (const auto& [name, value] :
         std::vector<std::pair<std::string, std::string>>{{"HOSTEL_SMOOBU_ACTIVE", "1"},
                                                          {"HOSTEL_SMOOBU_SECRET", kApiKey},
                                                          {"CHANNEL_MANAGER_TYPE", "SMOOBU"}})
        ASSERT_EQ(Run({"var", "set", name, value}).Code, 0);

    result = Run(sync);
    ASSERT_EQ(result.Code, 0) << result.Err;
    EXPECT_NE(result.Out.find("reading Soba 1 (1/1)"), std::string::npos) << result.Out;
    EXPECT_NE(result.Out.find("rooms read: 1/1, reservations: 1"), std::string::npos);
    // The imported title arrives in capitals, and the start date must be the reservation's
    // arrival.
    EXPECT_EQ(sql_.Value("SELECT CONCAT(TITLE, '|', RESOURCE_ID, '|', DATE(DATE_START)) FROM "
                         "hostel WHERE EXTERNAL_ID = '777'"),
              "MIHA ZORE|1|" + Day(3));
    const auto asked = fake.Requests().back();
    // With --days 14, the request's "to" bound is fourteen days from today.
    EXPECT_EQ(asked.Params.at("to"), Day(14));

    // With a key the fake does not accept, the sync must fail and its output must not contain that
    // key.
    ASSERT_EQ(Run({"var", "set", "HOSTEL_SMOOBU_SECRET", "drug-kljuc"}).Code, 0);
    result = Run(sync);
    EXPECT_EQ(result.Code, 1);
    EXPECT_NE(result.Out.find("sync failed"), std::string::npos);
    EXPECT_NE(result.Err.find("Napaka pri branju iz Smoobu API"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Out.find("drug-kljuc"), std::string::npos);
}

// Listing shows today's cards with their codes masked unless asked; revoking tells the
// door-reader service on the broker and deletes the rows, the entrance included for a card
// of one room; without a broker nothing is revoked.
TEST_F(TChannelCommandsTest, KeycardListAndRevoke) {
    const std::string code = "C0FFEE0011223344";
    // Two rows share one card code, for readers 3 and 1, both valid from yesterday until two days
    // ahead.
    ASSERT_TRUE(sql_.Exec(
        "DELETE FROM hostel_keycards; INSERT INTO hostel_keycards (KEYCARD, READER_ID, "
        "HOSTEL_ID, VALID_FROM, VALID_TO, ROLES, NOTES) VALUES ('"
        + code + "', 3, 1, NOW() - INTERVAL 1 DAY, NOW() + INTERVAL 2 DAY, 'GUEST', 'Novak'), ('"
        + code + "', 1, 1, NOW() - INTERVAL 1 DAY, NOW() + INTERVAL 2 DAY, 'GUEST', 'Novak')"));

    auto list = Run({"keycard", "list"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    // By default only the last two characters of the code show, and only the row bound to a room
    // is listed. The --all-rooms option adds the reader 1 row, shown with "-" for its room, and
    // --show-codes prints the full code.
    EXPECT_NE(list.Out.find("****44\treader 3\tSoba 1\t"), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find("key cards valid today: 1"), std::string::npos);
    EXPECT_EQ(list.Out.find(code), std::string::npos);
    list = Run({"keycard", "list", "--all-rooms", "--show-codes"});
    EXPECT_NE(list.Out.find("key cards valid today: 2"), std::string::npos) << list.Out;
    EXPECT_NE(list.Out.find(code + "\treader 1\t-\t"), std::string::npos);

    auto revoke = Run({"keycard", "revoke", code, "--reader", "3"});
    // Without broker options the revoke exits with 2 and both rows stay.
    EXPECT_EQ(revoke.Code, 2);
    EXPECT_NE(revoke.Err.find("nothing revoked"), std::string::npos);
    EXPECT_EQ(sql_.Value("SELECT COUNT(*) FROM hostel_keycards"), "2");

    // The peer plays the door-reader service. It subscribes to the database's topic before the
    // revoke, so no message is missed.
    test::TPeer service(test::UniqueName("RFID-SERVICE"));
    service.Subscribe(TMqttManager::DatabaseTopic(Database().Params().Database));
    revoke = Run({"keycard", "revoke", code, "--reader", "3", "--mqtt-host",
                  test::TestServer::MqttHost(), "--mqtt-port",
                  std::to_string(test::TestServer::MqttPort()), "--mqtt-user", "vesk-test"});
    ASSERT_EQ(revoke.Code, 0) << revoke.Err;
    EXPECT_EQ(revoke.Out.find(code), std::string::npos);
    EXPECT_EQ(sql_.Value("SELECT COUNT(*) FROM hostel_keycards"), "0");
    // Revoking on reader 3 also removed the reader 1 row, and a delete-key packet carrying the
    // card's code must arrive for each reader.
    for (const std::string reader : {"3", "1"}) {
        const auto heard = service.WaitFor([&](const test::TReceived& message) {
            const auto packet = TXmlPacket::Parse(message.Payload);
            return packet && packet->Command == TCommand::RFID_DELETEKEY
                   && packet->Value("Key") == code && packet->Value("ReaderId") == reader;
        });
        EXPECT_TRUE(heard) << "reader " << reader << " was not told";
    }
}

} // namespace
} // namespace vesk::admin
