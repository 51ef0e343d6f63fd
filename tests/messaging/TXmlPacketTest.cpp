#include "messaging/TXmlPacket.h"

#include "fuzz/PacketFuzzCheck.h"
#include "messaging/MqttTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>

namespace vesk {
namespace {

using test::TLogCapture;

TEST(TCommand, FiftyOneNamesEachMappingBack) {
    std::set<std::string_view> names;
    for (std::size_t index = 0; index < CommandCount; ++index) {
        const auto command = static_cast<TCommand>(index);
        const std::string_view name = CommandName(command);
        ASSERT_FALSE(name.empty()) << index;
        EXPECT_EQ(CommandFromName(name), command) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 51u);
    EXPECT_EQ(CommandName(TCommand::REFRESH_REPORT), "REFRESH_REPORT");
    EXPECT_EQ(CommandName(TCommand::MQTT_CONNECTED), "MQTT_CONNECTED");
    EXPECT_EQ(CommandName(TCommand::SLAVE_SAVE_DOC), "SLAVE_SAVE_DOC");
    EXPECT_EQ(CommandFromName("mqtt_connected"), std::nullopt) << "names are exact";
    EXPECT_EQ(CommandFromName(""), std::nullopt);
}

TEST(TXmlPacket, CreatedPacketHasSendingDefaults) {
    const TXmlPacket packet("vesk/demo", "VESKPOS-A", "0", TCommand::SHOW_MESSAGE,
                            R"("LINE1=a,b",LINE2=c d)");
    EXPECT_EQ(packet.TopicResponse, "vesk/demo");
    EXPECT_EQ(packet.Qos, 0);
    EXPECT_FALSE(packet.Retain);
    EXPECT_EQ(packet.Params, (std::vector<std::string>{"LINE1=a,b", "LINE2=c d"}));
}

TEST(TXmlPacket, WritesTheWireFormat) {
    const TXmlPacket packet("vesk/demo", "VESKPOS-A", "", TCommand::MQTT_CONNECTED,
                            std::vector<std::string>{"Environment=demo", "AppVer=1.2.3.4"});
    const std::string xml = packet.ToString();
    EXPECT_TRUE(xml.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")) << xml;
    const auto at = [&](std::string_view part) { return xml.find(part); };
    EXPECT_LT(at("<msg>"), at("<sender>VESKPOS-A</sender>"));
    EXPECT_LT(at("<sender>VESKPOS-A</sender>"), at("<target></target>"));
    EXPECT_LT(at("<target></target>"), at("<command>MQTT_CONNECTED</command>"));
    EXPECT_LT(at("<command>MQTT_CONNECTED</command>"),
              at("<params>Environment=demo,AppVer=1.2.3.4</params>"));
    EXPECT_NE(at("</msg>"), std::string::npos);
}

TEST(TXmlPacket, RoundTripKeepsEveryTravellingField) {
    const std::vector<std::vector<std::string>> paramLists = {
        {},
        {""},
        {"FileName=receipt.rtm"},
        {"LINE1=Čaj, kava & <piškoti>", R"(Name="Pri Mici")", "  blanks  "},
        {"Active=1\r\nOznakaProstora=PP1\nCertSerial=12AB", "", "x"},
        {"Doc=<document id=\"1\"><![CDATA[x]]></document>"},
    };
    for (const auto& params : paramLists) {
        TXmlPacket packet("t", "VESKPOS-Š", "Display 2", TCommand::FURS_UPDATE_SETTINGS, params);
        const auto parsed = TXmlPacket::Parse(packet.ToString());
        ASSERT_TRUE(parsed) << packet.ToString();
        EXPECT_EQ(parsed->Sender, "VESKPOS-Š");
        EXPECT_EQ(parsed->Target, "Display 2");
        EXPECT_EQ(parsed->Command, TCommand::FURS_UPDATE_SETTINGS);
        EXPECT_EQ(parsed->Params, params) << packet.ToString();
        EXPECT_EQ(parsed->Qos, 0);
    }
}

TEST(TXmlPacket, ReadsAnyLayoutAndUnknownCommands) {
    const auto compact = TXmlPacket::Parse(
        "<msg><params>a,\"b,c\"</params><command>LOGOUT</command><target>0</target>"
        "<sender>S</sender></msg>");
    ASSERT_TRUE(compact);
    EXPECT_EQ(compact->Sender, "S");
    EXPECT_EQ(compact->Command, TCommand::LOGOUT);
    EXPECT_EQ(compact->Params, (std::vector<std::string>{"a", "b,c"}));

    const auto unknown = TXmlPacket::Parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n  <msg>\n <sender>S</sender>\n"
        " <target/>\n <command>SELF_DESTRUCT</command>\n <params/>\n</msg>\n");
    ASSERT_TRUE(unknown) << "an unknown command is not a malformed packet";
    EXPECT_EQ(unknown->Command, TCommand::Unknown);
    EXPECT_TRUE(unknown->Params.empty());
}

TEST(TXmlPacket, RefusesMalformedPacketsWithAClearLogLine) {
    const struct {
        const char* Name;
        std::string Xml;
        const char* Reason;
    } cases[] = {
        {"empty payload", "", "Rejected packet: "},
        {"not XML", "FileName=receipt.rtm", "Rejected packet: "},
        {"truncated", "<msg><sender>x</sender><target>0</targ", "Rejected packet: "},
        {"wrong root", "<packet><sender/><target/><command/><params/></packet>",
         "the root element is not msg"},
        {"missing params", "<msg><sender/><target/><command>LOGOUT</command></msg>",
         "lacks one of sender, target, command, params"},
        {"invalid UTF-8", "<msg><sender>\xff\xfe</sender><target/><command/><params/></msg>",
         "Rejected packet: "},
        {"internal DTD",
         "<!DOCTYPE msg [<!ENTITY e \"x\">]><msg><sender>&e;</sender><target/><command/>"
         "<params/></msg>",
         "document type declarations are not allowed"},
    };
    for (const auto& row : cases) {
        TLogCapture log;
        EXPECT_FALSE(TXmlPacket::Parse(row.Xml)) << row.Name;
        EXPECT_TRUE(log.Contains("(TXmlPacket) Rejected packet: ")) << row.Name;
        EXPECT_TRUE(log.Contains(row.Reason)) << row.Name << "\n" << log.Text();
    }
}

// Entities are never expanded and nothing is fetched: the local file and the far DTD
// never reach a field, and the exponential entity finishes quickly as a refusal.
TEST(TXmlPacket, LoadsNoExternalOrExpandingEntities) {
    const auto root =
        std::filesystem::path(test::TestServer::SourceRoot()) / "tests/fuzz/corpus/packet";
    for (const char* name : {"xxe_file.xml", "billion_laughs.xml", "external_dtd.xml"}) {
        const std::string xml = test::ReadFile(root / name);
        ASSERT_FALSE(xml.empty()) << name;
        EXPECT_FALSE(TXmlPacket::Parse(xml)) << name;
    }
}

// The default run's share of fuzzing: the seed corpus and a few thousand mutations of it
// through the same checks the libFuzzer target applies.
TEST(TXmlPacketRobustness, SeedCorpusAndMutationsKeepTheReadersSound) {
    StopLog(); // thousands of refusals; the log is not under test here
    std::vector<std::string> seeds;
    const auto root =
        std::filesystem::path(test::TestServer::SourceRoot()) / "tests/fuzz/corpus/packet";
    for (const auto& entry : std::filesystem::directory_iterator(root))
        seeds.push_back(test::ReadFile(entry.path()));
    ASSERT_GE(seeds.size(), 10u);

    const auto check = [](const std::string& input) {
        return fuzz::CheckPacketInput(reinterpret_cast<const std::uint8_t*>(input.data()),
                                      input.size());
    };
    int accepted = 0;
    for (const auto& seed : seeds) {
        EXPECT_EQ(check(seed), "") << seed;
        accepted += TXmlPacket::Parse(seed) ? 1 : 0;
    }
    EXPECT_GE(accepted, 6) << "the corpus holds well-formed packets too";

    std::mt19937 random(20261214); // fixed: a failure must repeat
    const std::string alphabet = "<>/&;\"',=\r\n \t!?[]-#x0\xC4\x8D\xff";
    const auto pick = [&](std::size_t size) {
        return std::uniform_int_distribution<std::size_t>(0, size - 1)(random);
    };
    for (int round = 0; round < 4000; ++round) {
        std::string input = seeds[pick(seeds.size())];
        const int edits = 1 + static_cast<int>(pick(4));
        for (int edit = 0; edit < edits; ++edit) {
            const std::size_t at = input.empty() ? 0 : pick(input.size() + 1);
            switch (pick(5)) {
            case 0: // flip a bit
                if (!input.empty())
                    input[std::min(at, input.size() - 1)] ^= static_cast<char>(1 << pick(8));
                break;
            case 1: // insert a markup character
                input.insert(at, 1, alphabet[pick(alphabet.size())]);
                break;
            case 2: // drop a stretch
                input.erase(std::min(at, input.size()), pick(16) + 1);
                break;
            case 3: // cut off
                input.resize(std::min(at, input.size()));
                break;
            default: { // splice in part of another seed
                const std::string& other = seeds[pick(seeds.size())];
                const std::size_t from = pick(other.size());
                input.insert(std::min(at, input.size()), other.substr(from, pick(64) + 1));
            }
            }
        }
        const std::string problem = check(input);
        ASSERT_EQ(problem, "") << "input: " << input;
    }
}

} // namespace
} // namespace vesk
