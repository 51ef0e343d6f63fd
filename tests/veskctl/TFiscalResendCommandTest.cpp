/*
 * Tests fiscal resend, which sends again the documents whose registration failed. Fiscal builds
 * "fiscal <subcommand>", then the case's words, then the test-mode, certificate, settings, timeout
 * and database options, so register and resend run with the same setup. SetUp writes the
 * passphrase and settings files under pid-based names and reads the year from the database, since
 * document numbers start with it; TearDown removes both files. The single test first makes a
 * registration fail, then checks resend against a closed port, against the fake, and with nothing
 * left.
 */
#include "veskctl/commands/TFiscalResendCommand.h"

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
#include <sstream>

namespace vesk::admin {
namespace {

using test::TFakeFurs;
using test::TFursTestPki;
using ::testing::HasSubstr;

class TFiscalResendCommandTest : public test::DemoDatabaseTest {
protected:
    struct TRun {
        int Code;
        std::string Out, Err;
    };

    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        ASSERT_TRUE(sql.Connected());
        std::ofstream(passphraseFile) << TFursTestPki::Passphrase << "\n";
        std::ofstream(settingsFile)
            << pki.Settings("https://localhost:1/", "https://localhost:1/").GetSettingsText();
        year = sql.Value("SELECT YEAR(CURDATE())").value_or("");
    }
    void TearDown() override {
        std::remove(passphraseFile.c_str());
        std::remove(settingsFile.c_str());
    }

    TRun Fiscal(const std::string& command, std::vector<std::string> words,
                const std::string& url) {
        const auto& params = Database().Params();
        // The subcommand goes in front and the options at the end, so a positional document number
        // sits right after the subcommand.
        words.insert(words.begin(), {"fiscal", command});
        words.insert(words.end(), {"--test",
                                   "--url",
                                   url,
                                   "--cert-file",
                                   pki.ClientP12(),
                                   "--passphrase-file",
                                   passphraseFile,
                                   "--ca-file",
                                   pki.CaFile(),
                                   "--tax-settings",
                                   settingsFile,
                                   "--timeout",
                                   "3000",
                                   "--database",
                                   params.Database,
                                   "--host",
                                   params.Host,
                                   "--port",
                                   std::to_string(params.Port),
                                   "--user",
                                   params.User});
        if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
            words.insert(words.end(), {"--password-file", file});
        std::istringstream in;
        std::ostringstream out, err;
        const int code = TAdminCli().Run(words, in, out, err);
        return {code, out.str(), err.str()};
    }

    const TFursTestPki& pki = TFursTestPki::Instance();
    test::TestSql sql{Database().Params()};
    const std::string passphraseFile =
        testing::TempDir() + "/vesk_resend_passphrase_" + std::to_string(::getpid());
    const std::string settingsFile =
        testing::TempDir() + "/vesk_resend_settings_" + std::to_string(::getpid());
    std::string year;
};

// An invoice whose registration failed is resent once the service answers, as a subsequent
// submission; the command fails while any is left.
TEST_F(TFiscalResendCommandTest, ResendsWhatIsLeftAndSaysWhatItDid) {
    // Header 4 is the document numbered 00003; clearing its marks lets the failed register below
    // leave it pending.
    ASSERT_TRUE(sql.Exec("UPDATE doc_headers SET ZOI = NULL, EOR = NULL, FURS_ID = NULL WHERE "
                         "ID = 4"));
    const std::string number = year + "-01-00003";
    const std::string closed =
        "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/v1/cash_registers";
    // Registering against the closed port fails (exit 1), which leaves the document waiting for a
    // resend.
    ASSERT_EQ(Fiscal("register", {number}, closed).Code, 1);

    // While the service stays closed, resend exits 1 and names the document as not registered.
    auto run = Fiscal("resend", {}, closed);
    EXPECT_EQ(run.Code, 1) << run.Out << run.Err;
    EXPECT_THAT(run.Out, HasSubstr(number + " not registered"));

    TFakeFurs fake(pki);
    // Once the fake answers, the one pending document goes out as a subsequent submission and its
    // EOR is stored in the header.
    run = Fiscal("resend", {}, fake.Url());
    EXPECT_EQ(run.Code, 0) << run.Out << run.Err;
    EXPECT_THAT(run.Out, HasSubstr(number + " registered"));
    ASSERT_EQ(fake.Requests().size(), 1u);
    EXPECT_THAT(fake.Requests()[0].Body, HasSubstr("<fu:SubsequentSubmit>1</fu:SubsequentSubmit>"));
    EXPECT_EQ(sql.Value("SELECT EOR FROM doc_headers WHERE ID = 4").value_or(""),
              fake.Requests()[0].Eor);

    // Nothing is pending now: the counts are zero, exit is 0, and no new request is sent.
    run = Fiscal("resend", {}, fake.Url());
    EXPECT_EQ(run.Code, 0);
    EXPECT_THAT(run.Out, HasSubstr("registered: 0, not registered: 0"));
    EXPECT_EQ(fake.Requests().size(), 1u);
    // resend takes no positional argument, so "extra" is a usage error.
    EXPECT_EQ(Fiscal("resend", {"extra"}, fake.Url()).Code, 2);
}

} // namespace
} // namespace vesk::admin
