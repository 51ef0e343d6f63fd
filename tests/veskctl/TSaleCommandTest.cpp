// veskctl sale: a sale paid by card and cash, saved with its stock and payments and
// registered with the stand-in of the tax authority; wrong input; payments that do not cover
// the total; and several processes selling at once.

#include "documents/TCommitCutProxy.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

// Declared so posix_spawn can hand this process's environment, including
// VESK_TEST_DB_PASSWORD_FILE, to the child processes.
extern char** environ;

namespace vesk::admin {
namespace {

using test::TFursTestPki;
using ::testing::HasSubstr;

// SetUp writes the passphrase file. The settings file is written by FiscalWords for the URL in
// use, and TearDown removes both files.
class TSaleCommandTest : public test::DemoDatabaseTest {
protected:
    struct TRun {
        int Code;
        std::string Out, Err;
    };

    void SetUp() override {
        ASSERT_TRUE(sql.Connected());
        ASSERT_TRUE(pki.Ok());
        std::ofstream(passphraseFile) << TFursTestPki::Passphrase << "\n";
    }
    void TearDown() override {
        std::remove(passphraseFile.c_str());
        std::remove(settingsFile.c_str());
    }

    // The port value ends up at index 5 ("--database", db, "--host", host, "--port", port), which
    // Sale relies on.
    std::vector<std::string> DatabaseWords() {
        const auto& params = Database().Params();
        std::vector<std::string> words = {"--database", params.Database,
                                          "--host",     params.Host,
                                          "--port",     std::to_string(params.Port),
                                          "--user",     params.User};
        if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
            words.insert(words.end(), {"--password-file", file});
        return words;
    }
    // The settings file is rewritten on every call, so its service URLs match the URL passed with
    // --url.
    std::vector<std::string> FiscalWords(const std::string& url) {
        std::ofstream(settingsFile) << pki.Settings(url, url).GetSettingsText();
        return {"--test",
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
                "3000"};
    }
    // Prepends "sale" and appends the connection options. A given port overwrites index 5, the
    // value after "--port", so the command reaches the database through a proxy instead.
    TRun Sale(std::vector<std::string> words, std::optional<unsigned> port = std::nullopt) {
        words.insert(words.begin(), "sale");
        auto database = DatabaseWords();
        if (port)
            database[5] = std::to_string(*port);
        words.insert(words.end(), database.begin(), database.end());
        std::istringstream in;
        std::ostringstream out, err;
        const int code = TAdminCli().Run(words, in, out, err);
        return {code, out.str(), err.str()};
    }
    std::string Value(const std::string& query) { return sql.Value(query).value_or("<null>"); }

    const TFursTestPki& pki = TFursTestPki::Instance();
    test::TestSql sql{Database().Params()};
    const std::string passphraseFile =
        testing::TempDir() + "/vesk_sale_passphrase_" + std::to_string(::getpid());
    const std::string settingsFile =
        testing::TempDir() + "/vesk_sale_settings_" + std::to_string(::getpid());
};

TEST_F(TSaleCommandTest, PaysSavesMovesStockAndRegisters) {
    test::TFakeFurs fake(pki);
    // Read before the sale so the stock change can be compared afterwards.
    const std::string stockBefore = Value("SELECT STOCK FROM product_stock WHERE PROD_ID = 1");
    auto words = FiscalWords(fake.Url());
    // "2:1.00,1" pays 1.00 in mode 2 and the rest in mode 1, as the payment check below traces:
    // for a total of 3.40 it expects "2:1.00,1:2.40". The items are two of product 1 and one of
    // product 2.
    words.insert(words.end(),
                 {"--operator", "blagajna", "--note", "till 7", "--pay", "2:1.00,1", "1:2", "2:1"});

    const auto run = Sale(words);

    ASSERT_EQ(run.Code, 0) << run.Out << run.Err;
    ASSERT_EQ(fake.Requests().size(), 1u) << run.Out << run.Err;
    EXPECT_THAT(run.Out, HasSubstr("eor: " + fake.Requests()[0].Eor + "\n"));
    const std::string id = Value("SELECT MAX(ID) FROM doc_headers WHERE DOC_TYPE = 1");
    EXPECT_THAT(run.Out, HasSubstr("id: " + id + "\n"));
    EXPECT_EQ(Value("SELECT EOR FROM doc_headers WHERE ID = " + id), fake.Requests()[0].Eor);
    EXPECT_THAT(run.Out, HasSubstr("note: till 7\n"));
    EXPECT_EQ(Value("SELECT NOTES FROM doc_headers WHERE ID = " + id), "till 7")
        << "the note finds the sale again";
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(PAYMENT_MODE, ':', ROUND(PAYMENT_VALUE, 2)) "
                    "ORDER BY UNIQ) FROM payments WHERE LINK = "
                    + id),
              "2:1.00,1:"
                  + Value("SELECT ROUND(SUM_RETAILTAX - 1, 2) FROM doc_headers WHERE ID = " + id));
    // Adding the two sold units back must give the old stock. Both sides are rounded to four
    // places so the decimal texts compare equal.
    EXPECT_EQ(Value("SELECT ROUND(STOCK + 2, 4) FROM product_stock WHERE PROD_ID = 1"),
              Value("SELECT ROUND(" + stockBefore + ", 4)"))
        << "two espressos left the stock";
}

TEST_F(TSaleCommandTest, RefusesWrongInputAndPaymentsThatDoNotCoverTheTotal) {
    const std::string headers = Value("SELECT COUNT(*) FROM doc_headers");
    // Each must be a usage error (2): no payment, malformed payment modes or amounts, no items, a
    // bare item word, a count of 0, a negative pause or a negative partner.
    for (const auto& words :
         std::vector<std::vector<std::string>>{{"1:1"},
                                               {"--pay", "x", "1:1"},
                                               {"--pay", "1:abc", "1:1"},
                                               {"--pay", "1"},
                                               {"--pay", "1", "1"},
                                               {"--pay", "1", "--count", "0", "1:1"},
                                               {"--pay", "1", "--pause", "-1", "1:1"},
                                               {"--pay", "1", "--partner", "-3", "1:1"}}) {
        const auto run = Sale(words);
        EXPECT_EQ(run.Code, 2) << ::testing::PrintToString(words) << run.Err;
    }
    // 0.10 in mode 2 falls short of the total, so the sale fails with exit 1 and no header is
    // added.
    const auto short_ = Sale({"--pay", "2:0.10", "1:1"});
    EXPECT_EQ(short_.Code, 1);
    EXPECT_THAT(short_.Err, HasSubstr("do not cover the total"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers"), headers);
}

// The answer to the sale's COMMIT is lost and the database stays away: nobody can tell
// whether the sale is stored, so the command says exactly that (and exits 3) instead of "not
// saved", which would have the sale sold a second time. It is stored once or not at all.
TEST_F(TSaleCommandTest, ASaleWhoseCommitAnswerIsLostIsReportedAsUnknown) {
    // Cut says where the proxy breaks the connection around COMMIT, and Stored is the expected
    // number of headers with the case's note.
    struct TCase {
        const char* Name;
        test::TCommitCutProxy::TCut Cut;
        const char* Stored;
    };
    const std::vector<TCase> cases{
        {"committed, answer lost", test::TCommitCutProxy::TCut::AfterCommit, "1"},
        {"never committed", test::TCommitCutProxy::TCut::BeforeCommit, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The proxy sits between the command and the database. StayDownAfterCut keeps it closed
        // after the cut, so the command cannot reconnect to find out what happened.
        test::TCommitCutProxy proxy(Database().Params().Host, Database().Params().Port);
        ASSERT_GT(proxy.Port(), 0u);
        proxy.StayDownAfterCut(true);
        proxy.Arm(c.Cut);
        // Each case has its own note, so the count query finds only that case's sale.
        const std::string note = std::string("lost answer, ") + c.Name;

        const auto run = Sale({"--note", note, "--pay", "1", "3:1"}, proxy.Port());

        EXPECT_TRUE(proxy.Fired());
        // Both cases exit 3, because the command cannot tell them apart. Only the database shows
        // whether the sale was stored (1) or not (0).
        EXPECT_EQ(run.Code, 3) << run.Out << run.Err;
        EXPECT_THAT(run.Out, HasSubstr("unknown: " + note + "\n"));
        EXPECT_THAT(run.Out, ::testing::Not(HasSubstr("not saved")));
        EXPECT_THAT(run.Err, HasSubstr("may be stored"));
        EXPECT_THAT(run.Err, HasSubstr("veskctl doc show "));
        EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers WHERE NOTES = '" + note + "'"), c.Stored);
    }
}

#ifdef VESKCTL_BINARY
// Four tills sell at once: every sale is stored once, with its own number and its
// payments, and the stock moves by exactly what was sold.
TEST_F(TSaleCommandTest, FourProcessesSellingAtOnceLoseNothing) {
    // Four processes with fifteen sales each make 60 sales in all.
    constexpr int kProcesses = 4;
    constexpr int kSales = 15;
    const std::string headers = Value("SELECT COUNT(*) FROM doc_headers WHERE DOC_TYPE = 1");
    const std::string stock = Value("SELECT STOCK FROM product_stock WHERE PROD_ID = 3");
    // Sales of this run are the headers with an id above this one.
    const std::string lastId = Value("SELECT COALESCE(MAX(ID), 0) FROM doc_headers");
    // The binary path is argv[0]. --count repeats the same sale, one of product 3 and two of
    // product 4, each paid 0.50 in mode 2 and the rest in mode 1.
    std::vector<std::string> words = {VESKCTL_BINARY, "sale",    "--pay",
                                      "2:0.50,1",     "--count", std::to_string(kSales),
                                      "3:1",          "4:2"};
    const auto database = DatabaseWords();
    words.insert(words.end(), database.begin(), database.end());
    // The pointers refer into words, so words must outlive every posix_spawn call; the list ends
    // with nullptr as exec requires.
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Standard output of each child goes to /dev/null.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    // Numbers taken by another till are drawn again; the log says so on stderr.
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kProcesses; ++i) {
        pid_t pid = 0;
        // posix_spawn returns 0 on success. Only a positive pid is kept, so waitpid is never
        // called on an unset one.
        EXPECT_EQ(posix_spawn(&pid, VESKCTL_BINARY, &quiet, nullptr, argv.data(), environ), 0);
        if (pid > 0)
            children.push_back(pid);
    }
    posix_spawn_file_actions_destroy(&quiet);
    for (const pid_t pid : children) {
        int status = 0;
        // Each child must have exited normally with status 0.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    const int sold = kProcesses * kSales;
    EXPECT_EQ(std::stoi(Value("SELECT COUNT(*) FROM doc_headers WHERE DOC_TYPE = 1")),
              std::stoi(headers) + sold);
    // No two type-1 headers share a business year and DOC_ID, so no number was handed out twice.
    EXPECT_EQ(Value("SELECT COUNT(*) - COUNT(DISTINCT BUSINESS_YEAR, DOC_ID) FROM doc_headers "
                    "WHERE DOC_TYPE = 1"),
              "0");
    // Each of the 60 new sales has exactly two payments, and their sum equals the retail total
    // when both are rounded to two places.
    EXPECT_EQ(
        Value("SELECT COUNT(*) FROM doc_headers h WHERE h.DOC_TYPE = 1 AND h.ID > " + lastId
              + " AND (SELECT COUNT(*) FROM payments p WHERE p.LINK = h.ID) = 2 AND ROUND((SELECT "
                "SUM(PAYMENT_VALUE) FROM payments p WHERE p.LINK = h.ID), 2) = "
                "ROUND(h.SUM_RETAILTAX, 2)"),
        std::to_string(sold))
        << "every sale has its two payments, to the cent";
    // One unit of product 3 per sale: adding 60 back must restore the stock read before.
    EXPECT_EQ(Value("SELECT ROUND(STOCK + " + std::to_string(sold)
                    + ", 4) FROM product_stock WHERE PROD_ID = 3"),
              Value("SELECT ROUND(" + stock + ", 4)"));
}
#endif

} // namespace
} // namespace vesk::admin
