/*
 * Runs the veskctl close command from start to finish against the demo database through TAdminCli,
 * and captures the exit code and both output streams in memory. One test seeds a paid receipt and
 * computes the expected takings with its own SQL. It then runs a trial close, a real close that
 * announces itself on the MQTT broker, a repeat close, and the text and PDF reports. The other
 * test feeds malformed command lines and checks that each fails as a usage error. The fixture's
 * Run appends the connection options to every command, and its SQL helper reads and writes the
 * same database the command uses.
 */
#include "messaging/MqttTestSupport.h"
#include "messaging/TMqttManager.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::admin {
namespace {

class TCloseCommandTest : public test::DemoDatabaseTest {
protected:
    // The exit code plus everything the command wrote to standard output and standard error.
    struct Result {
        int Code;
        std::string Out;
        std::string Err;
    };
    // Appends the fixture database's connection options after the command words, plus a password
    // file when VESK_TEST_DB_PASSWORD_FILE is set, then runs the CLI with an empty input stream so
    // nothing can be read interactively; the words are taken by value because they are extended
    // here.
    Result Run(std::vector<std::string> words) {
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
    // A failing statement is reported with the helper's last error; as a fatal assertion inside a
    // helper it returns from Exec only, so the calling test carries on.
    void Exec(const std::string& sql) { ASSERT_TRUE(sql_.Exec(sql)) << sql_.LastError(); }
    // Returns the query's value, or the text "<null>" when the helper yields none, so every check
    // stays a plain string comparison.
    std::string Value(const std::string& sql) { return sql_.Value(sql).value_or("<null>"); }

    /// The "Skupaj" line as the close prints it for `amount` (decimal text, two places).
    static std::string TotalLine(const std::string& amount) {
        // Pads the line to 40 characters: for "12.20" that is 40 - 6 - 5 = 29 spaces between the
        // label and the amount, followed by the newline.
        return "Skupaj" + std::string(40 - 6 - amount.size(), ' ') + amount + "\n";
    }

    // A separate connection to the test database, used to seed rows and to check what the command
    // booked.
    test::TestSql sql_{Database().Params()};
};

// The trial prints what the close will book and books nothing; the close then books exactly
// that and tells the other tills on the broker, and a second close finds nothing left. The demo
// closes for every operator at once (DAILY_CLOSE_FOR_ALL), so the expected total is all open cash
// and card takings of the last two weeks, summed here independently.
TEST_F(TCloseCommandTest, TrialThenClose) {
    // Seeds an open receipt (status 4) of the current business year whose 12.20 total is fully
    // paid, with one tax row and a payment of mode 5 dated an hour ago, so it falls inside the
    // two-week window.
    Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID, STATUS, "
         "SUM_RETAILTAX, SUM_PAYED, FURS_ID) VALUES (8301, YEAR(CURDATE()), 1, 8301, 1, 4, 12.20, "
         "12.20, 'F-8301')");
    Exec("INSERT INTO doc_tax (HEADER_ID, RATE_LO, RATE_HI, BASE_HI, TAX_HI) VALUES (8301, 9.5, "
         "22, 10.00, 2.20)");
    Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, "
         "DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_MODE, LINK) VALUES (8301, 8301, YEAR(CURDATE()), "
         "'0', 4, 'blagajna', NOW() - INTERVAL 1 HOUR, 12.20, 5, 8301)");
    // Repeats the close's selection in SQL: cash and card payments linked to unlocked type 'O'
    // documents with status at most 4 and payment status other than 5, dated within 14 days; demo
    // rows count as well as the seeded one.
    const std::string expected =
        Value("SELECT CAST(SUM(p.PAYMENT_VALUE) AS DECIMAL(18,2)) FROM payments p JOIN "
              "doc_headers h ON h.ID = p.LINK JOIN type_payment m ON m.ID = p.PAYMENT_MODE "
              "JOIN type_document t ON t.ID = h.DOC_TYPE WHERE m.PARAMS IN ('CASH', 'CREDIT_CARD') "
              "AND h.STATUS <= 4 AND h.LOCKED <> '1' AND "
              "t.DOCTYPE = 'O' AND p.STATUS <> 5 AND p.DATE_PAYMENT >= NOW() - INTERVAL 14 DAY");
    ASSERT_NE(expected, "<null>");

    // The till subscribes before the trial runs, so any message the trial sent would also be
    // caught and counted below.
    test::TPeer till(test::UniqueName("till"));
    till.Subscribe(TMqttManager::DatabaseTopic(Database().Params().Database));
    const auto trial = Run({"close", "--trial", "--operator", "blagajna", "--explain"});
    ASSERT_EQ(trial.Code, 0) << trial.Err;
    // rfind with position 0 returns 0 only when the output begins with the total line.
    EXPECT_EQ(trial.Out.rfind(TotalLine(expected), 0), 0u) << trial.Out;
    EXPECT_NE(trial.Out.find("Plačilne kartice (Plačilna kartica Visa)"), std::string::npos);
    EXPECT_NE(trial.Out.find("Razlaga postopka"), std::string::npos);
    EXPECT_NE(trial.Out.find("F-8301"), std::string::npos) << trial.Out;
    // The trial booked nothing, so the close log table is still empty.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM pos_log"), "0");

    // The real close is pointed at the test broker so it can announce itself to the subscribed
    // till, and it names workstation 2, which must appear in the logged row.
    const auto close = Run({"close", "--operator", "blagajna", "--station", "2", "--mqtt-host",
                            test::TestServer::MqttHost(), "--mqtt-port",
                            std::to_string(test::TestServer::MqttPort())});
    ASSERT_EQ(close.Code, 0) << close.Err;
    EXPECT_EQ(close.Err, "");
    const auto event = till.WaitFor([](const test::TReceived& message) {
        return message.Payload.find("POS_EVENT") != std::string::npos;
    });
    ASSERT_TRUE(event) << "the other tills were not told of the close";
    EXPECT_NE(event->Payload.find("<params>Username=blagajna</params>"), std::string::npos)
        << event->Payload;
    int events = 0;
    for (const auto& message : till.Messages())
        events += message.Payload.find("POS_EVENT") != std::string::npos ? 1 : 0;
    // Exactly one POS_EVENT across all received messages shows that the trial sent none.
    EXPECT_EQ(events, 1) << "the trial announces nothing";
    EXPECT_EQ(close.Out.rfind(TotalLine(expected), 0), 0u) << close.Out;
    // The output reports the new pos_log row, and that row holds station 2 and the same total the
    // trial printed.
    EXPECT_NE(close.Out.find("pos_log 1 BP-1\n"), std::string::npos) << close.Out;
    EXPECT_EQ(Value("SELECT CONCAT(WORKSTATION_ID, ' ', CAST(VALUE_TOTAL AS DECIMAL(18,2))) "
                    "FROM pos_log"),
              "2 " + expected);

    // With everything booked, a repeat close still succeeds with exit 0, but it totals 0.00 and
    // says there is nothing to close.
    const auto again = Run({"close", "--operator", "blagajna", "--station", "2"});
    ASSERT_EQ(again.Code, 0) << again.Err;
    EXPECT_EQ(again.Out.rfind(TotalLine("0.00"), 0), 0u) << again.Out;
    EXPECT_NE(again.Out.find("nothing to close"), std::string::npos);

    // The report of the two weeks shows the close and its takings, as text and as a PDF.
    const std::string from = Value("SELECT CURDATE() - INTERVAL 14 DAY");
    // The report bounds come from the server's clock, so they match the window the close used.
    const std::string to = Value("SELECT CURDATE()");
    const auto report = Run({"close", "report", "--from", from, "--to", to});
    ASSERT_EQ(report.Code, 0) << report.Err;
    EXPECT_NE(report.Out.find("Zaključkov: 1\n"), std::string::npos) << report.Out;
    EXPECT_NE(report.Out.find("Plačilna kartica Visa"), std::string::npos) << report.Out;
    // The process id in the file name keeps parallel test processes from writing to the same file.
    const auto file = std::filesystem::temp_directory_path()
                      / ("vesk-close-" + std::to_string(::getpid()) + ".pdf");
    const auto pdf = Run({"close", "report", "--from", from, "--to", to, "--pdf", file.string()});
    ASSERT_EQ(pdf.Code, 0) << pdf.Err;
    std::ifstream stream(file, std::ios::binary);
    std::string head(5, '\0');
    stream.read(head.data(), 5);
    // The first five bytes must be the PDF signature, and the size check rules out a file that is
    // little more than a header.
    EXPECT_EQ(head, "%PDF-");
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    std::filesystem::remove(file);
}

// Wrong words are refused as usage errors before anything is read or written.
TEST_F(TCloseCommandTest, RefusesWrongUsage) {
    // The row count is taken up front so the loop can show that none of the refused commands wrote
    // a close.
    const std::string rowsBefore = Value("SELECT COUNT(*) FROM pos_log");
    // The cases are: a decimal comma, a negative station, a non-numeric document type, a
    // misspelled option, a stray word, a report with only a start date, a start after the end, and
    // a date that does not exist.
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"close", "--cash", "12,50"},
             {"close", "--station", "-1"},
             {"close", "--doc-type", "x"},
             {"close", "--trail"},
             {"close", "now"},
             {"close", "report", "--from", "2030-01-01"},
             {"close", "report", "--from", "2030-02-01", "--to", "2030-01-31"},
             {"close", "report", "--from", "2030-02-30", "--to", "2030-03-01"},
         }) {
        const auto result = Run(words);
        // Exit code 2 is the usage error; the command's last word identifies the case in a failure
        // message.
        EXPECT_EQ(result.Code, 2) << words.back() << ": " << result.Err;
    }
    EXPECT_EQ(Value("SELECT COUNT(*) FROM pos_log"), rowsBefore);
}

} // namespace
} // namespace vesk::admin
