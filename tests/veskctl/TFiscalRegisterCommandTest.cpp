/*
 * Tests fiscal register on demo receipts. Unregister clears ZOI, EOR and FURS_ID of a header so it
 * looks unsent, and Register runs the command in test mode against a given URL with the test PKI,
 * a tax-settings file and tax number 12345678. Header reads the three columns back so the test can
 * check what was stored. SetUp writes the passphrase and settings files and reads the year from
 * the database, since document numbers are built as year-type-counter. The file names carry the
 * process id so concurrent test processes keep their own.
 */
#include "veskctl/commands/TFiscalRegisterCommand.h"

#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace vesk::admin {
namespace {

using test::TFakeFurs;
using test::TFursTestPki;
using ::testing::HasSubstr;

class TFiscalRegisterCommandTest : public test::DemoDatabaseTest {
protected:
    struct TRun {
        int Code;
        std::string Out, Err;
    };

    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        ASSERT_TRUE(sql.Connected());
        std::ofstream(passphraseFile) << TFursTestPki::Passphrase << "\n";
        // The settings are built with URLs on localhost port 1; the service address actually used
        // comes from --url in each run.
        std::ofstream(settingsFile)
            << pki.Settings("https://localhost:1/", "https://localhost:1/").GetSettingsText();
        year = sql.Value("SELECT YEAR(CURDATE())").value_or("");
    }
    void TearDown() override {
        std::remove(passphraseFile.c_str());
        std::remove(settingsFile.c_str());
    }

    // Connection options are appended after the command's own words. A password file is added only
    // when the environment names one.
    TRun Run(std::vector<std::string> words) {
        const auto& params = Database().Params();
        words.insert(words.end(), {"--database", params.Database, "--host", params.Host, "--port",
                                   std::to_string(params.Port), "--user", params.User});
        if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
            words.insert(words.end(), {"--password-file", file});
        std::istringstream in;
        std::ostringstream out, err;
        const int code = TAdminCli().Run(words, in, out, err);
        return {code, out.str(), err.str()};
    }
    TRun Register(const std::string& number, const std::string& url) {
        return Run({"fiscal", "register", number, "--test", "--url", url, "--cert-file",
                    pki.ClientP12(), "--passphrase-file", passphraseFile, "--ca-file", pki.CaFile(),
                    "--tax-settings", settingsFile, "--tax-number", "12345678", "--timeout",
                    "3000"});
    }
    // A demo receipt as if its registration had never happened.
    void Unregister(int headerId) {
        ASSERT_TRUE(sql.Exec("UPDATE doc_headers SET ZOI = NULL, EOR = NULL, FURS_ID = NULL "
                             "WHERE ID = "
                             + std::to_string(headerId)));
    }
    // Returns the header's rows, one expected, with columns ZOI, EOR and FURS_ID in that order; a
    // NULL column reads as an empty optional.
    std::vector<test::TestSql::Row> Header(int headerId) {
        return sql.Rows("SELECT ZOI, EOR, FURS_ID FROM doc_headers WHERE ID = "
                        + std::to_string(headerId));
    }

    const TFursTestPki& pki = TFursTestPki::Instance();
    test::TestSql sql{Database().Params()};
    const std::string passphraseFile =
        testing::TempDir() + "/vesk_register_passphrase_" + std::to_string(::getpid());
    const std::string settingsFile =
        testing::TempDir() + "/vesk_register_settings_" + std::to_string(::getpid());
    std::string year;
};

TEST_F(TFiscalRegisterCommandTest, RegistersOnceAndPrintsTheMarks) {
    Unregister(5);
    TFakeFurs fake(pki);
    // Counter 00004 is the document behind header 5, cleared just above.
    const std::string number = year + "-01-00004";
    const auto run = Register(number, fake.Url());
    ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
    ASSERT_EQ(fake.Requests().size(), 1u);
    const auto request = fake.Requests()[0];
    EXPECT_TRUE(request.Problems.empty()) << ::testing::PrintToString(request.Problems);
    // The demo counter stood at 4; the 5 % item goes out as its own rate.
    EXPECT_THAT(request.Body, HasSubstr("<fu:TaxRate>5</fu:TaxRate>"));
    EXPECT_THAT(request.Body, HasSubstr("<fu:OperatorTaxNumber>87654326</fu:OperatorTaxNumber>"));

    std::smatch match;
    // regex_match must cover the whole output: FursId, a 32-hex-digit ZOI, a 36-character EOR and
    // a 60-digit receipt code, each on its own line.
    ASSERT_TRUE(std::regex_match(run.Out, match,
                                 std::regex("FursId: PP1-BL1-5\nZOI: ([0-9a-f]{32})\nEOR: "
                                            "([-0-9a-f]{36})\nReceipt code: ([0-9]{60})\n")))
        << run.Out;
    EXPECT_EQ(match[1].str(), request.ExpectedZoi);
    EXPECT_EQ(match[2].str(), request.Eor);
    // Eight characters from offset 39 of the receipt code carry the number passed with
    // --tax-number.
    EXPECT_EQ(match[3].str().substr(39, 8), "12345678");
    const auto header = Header(5);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0][0].value_or(""), request.ExpectedZoi);
    EXPECT_EQ(header[0][1].value_or(""), request.Eor);
    EXPECT_EQ(header[0][2].value_or(""), "PP1-BL1-5");

    // A second run is refused with exit 1 and quotes the stored EOR. The fake still counts only
    // the first request.
    const auto again = Register(number, fake.Url());
    EXPECT_EQ(again.Code, 1);
    EXPECT_THAT(again.Err, HasSubstr("is already registered (EOR " + request.Eor + ")"));
    EXPECT_EQ(fake.Requests().size(), 1u);
}

TEST_F(TFiscalRegisterCommandTest, UnreachableServiceLeavesTheDocumentForLater) {
    // The service cannot be reached: exit 1, an empty EOR line is printed, and ZOI and FursId are
    // still written to the header while EOR stays empty. The document is left for a later send.
    Unregister(4);
    const std::string closed =
        "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/v1/cash_registers";
    const auto run = Register(year + "-01-00003", closed);
    EXPECT_EQ(run.Code, 1) << run.Out;
    EXPECT_THAT(run.Err, HasSubstr("is not registered: "));
    EXPECT_THAT(run.Out, HasSubstr("EOR: \n"));
    const auto header = Header(4);
    ASSERT_EQ(header.size(), 1u);
    EXPECT_TRUE(std::regex_match(header[0][0].value_or(""), std::regex("[0-9a-f]{32}")));
    EXPECT_EQ(header[0][1].value_or(""), "");
    EXPECT_TRUE(std::regex_match(header[0][2].value_or(""), std::regex("PP1-BL1-[0-9]+")));
}

TEST_F(TFiscalRegisterCommandTest, WrongDocumentsAndUsage) {
    TFakeFurs fake(pki);
    // Counter 09999 does not exist, and the command fails with exit 1 and "not found".
    auto run = Register(year + "-01-09999", fake.Url());
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Err, HasSubstr("not found"));
    // Without the certificate, passphrase and settings options, the command is a usage error (2).
    EXPECT_EQ(Run({"fiscal", "register", year + "-01-00001", "--url", fake.Url()}).Code, 2);
    run = Register(year + "-01-00001", fake.Url()); // registered by the demo data
    EXPECT_EQ(run.Code, 1);
    EXPECT_THAT(run.Err, HasSubstr("already registered"));
    // None of the refusals reached the fake service.
    EXPECT_TRUE(fake.Requests().empty());
}

} // namespace
} // namespace vesk::admin
