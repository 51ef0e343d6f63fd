#include "veskctl/commands/TDocSaveCommand.h"

#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vesk::admin {
namespace {

struct TRun {
    int ExitCode;
    std::string Out;
    std::string Err;
};

TRun RunVeskctl(const std::vector<std::string>& command, const std::string& database,
                const std::vector<std::string>& extra) {
    const auto server = test::TestServer::Database();
    std::vector<std::string> words = command;
    words.insert(words.end(), {"--host", server.Host, "--port", std::to_string(server.Port),
                               "--user", server.User, "--database", database});
    if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
        words.insert(words.end(), {"--password-file", file});
    words.insert(words.end(), extra.begin(), extra.end());
    std::istringstream in;
    std::ostringstream out, err;
    TAdminCli cli;
    const int code = cli.Run(words, in, out, err);
    return {code, out.str(), err.str()};
}

std::string LineValue(const std::string& text, const std::string& key) {
    const auto at = text.find(key + ": ");
    if (at == std::string::npos)
        return {};
    const auto start = at + key.size() + 2;
    return text.substr(start, text.find('\n', start) - start);
}

class TDocSaveCommandTest : public test::DemoDatabaseTest {};

TEST_F(TDocSaveCommandTest, SavesADocumentAndShowsItAsJson) {
    // Espresso at its price, two coffees with milk at 2.00 with 10 % off.
    const auto saved = RunVeskctl({"doc", "save"}, Database().Name(),
                                  {"--type", "1", "--partner", "2", "1:2", "2:2:2.00:10"});
    ASSERT_EQ(saved.ExitCode, 0) << saved.Err;
    const auto number = LineValue(saved.Out, "document");
    ASSERT_FALSE(number.empty()) << saved.Out;
    EXPECT_EQ(LineValue(saved.Out, "total"), "6.8000") << saved.Out; // 2 x 1.60 + 2 x 1.80

    const auto shown = RunVeskctl({"doc", "show"}, Database().Name(), {number});
    ASSERT_EQ(shown.ExitCode, 0) << shown.Err;
    const auto json = nlohmann::json::parse(shown.Out);
    EXPECT_EQ(json["header"]["number"], number);
    EXPECT_EQ(json["header"]["partner"], 2);
    EXPECT_EQ(json["header"]["total"], "6.8000");
    ASSERT_EQ(json["items"].size(), 2u);
    EXPECT_EQ(json["items"][1]["product"], 2);
    EXPECT_EQ(json["items"][1]["discount"], 10.0);
    EXPECT_EQ(json["taxes"].size(), 1u);
}

TEST_F(TDocSaveCommandTest, RefusesBadInput) {
    const std::vector<std::vector<std::string>> cases = {
        {"--type", "1", "x:1"},
        {"--type", "1", "1"},
        {"--type", "1", "1:1:abc"},
        {"--type", "1"},
        {"1:1"},
    };
    for (const auto& extra : cases) {
        const auto run = RunVeskctl({"doc", "save"}, Database().Name(), extra);
        EXPECT_EQ(run.ExitCode, 2) << ::testing::PrintToString(extra) << run.Err;
    }
    EXPECT_EQ(RunVeskctl({"doc", "save"}, Database().Name(), {"--type", "1", "999999:1"}).ExitCode,
              1);
    EXPECT_EQ(RunVeskctl({"doc", "show"}, Database().Name(), {"2001-01-00001"}).ExitCode, 1);
}

// A refused tax or statistics row fails the command, and nothing of the document stays.
TEST_F(TDocSaveCommandTest, ASaveWithoutItsTaxRowsFails) {
    test::TestSql sql(Database().Params());
    ASSERT_TRUE(sql.Connected());
    for (const std::string table : {"doc_tax", "doc_stats"}) {
        ASSERT_TRUE(sql.Exec("CREATE TRIGGER refuse BEFORE INSERT ON " + table
                             + " FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                               "'refused'"));
        const auto headers = sql.Value("SELECT COUNT(*) FROM doc_headers");
        const auto run = RunVeskctl({"doc", "save"}, Database().Name(), {"--type", "1", "1:2"});
        ASSERT_TRUE(sql.Exec("DROP TRIGGER refuse"));
        EXPECT_EQ(run.ExitCode, 1) << table << ": " << run.Out;
        EXPECT_EQ(sql.Value("SELECT COUNT(*) FROM doc_headers"), headers) << table;
    }
}

} // namespace
} // namespace vesk::admin
