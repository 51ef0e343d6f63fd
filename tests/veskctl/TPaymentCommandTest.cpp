/*
 * Tests the payment subcommands list, storno and tags against the demo database. Run appends the
 * connection options, and a password file when the environment names one, to the given words. Exec
 * fails the test with the server's error when a statement is rejected, and Value returns one value
 * or "<null>", so NULL differs from an empty string. Inserted rows use ids from 8101 up and
 * business years 2047 and 2048, so later queries can pick out just these rows.
 */
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"
#include "veskctl/commands/TPaymentListCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace vesk::admin {
namespace {

class TPaymentCommandTest : public test::DemoDatabaseTest {
protected:
    struct Result {
        int Code;
        std::string Out;
        std::string Err;
    };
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
    void Exec(const std::string& sql) { ASSERT_TRUE(sql_.Exec(sql)) << sql_.LastError(); }
    // A NULL result reads as "<null>", which no real column value here matches.
    std::string Value(const std::string& sql) { return sql_.Value(sql).value_or("<null>"); }

    test::TestSql sql_{Database().Params()};
};

// A document's payments, amounts of 0 included, one line each; the source must be given once.
TEST_F(TPaymentCommandTest, ListShowsTheDocumentsPayments) {
    // Header 8101 of year 2026, type 1 and DOC_ID 8101 is listed as document "2026-01-08101": the
    // year, the type in two digits and DOC_ID in five.
    Exec("INSERT INTO doc_headers (ID, BUSINESS_YEAR, DOC_TYPE, DOC_ID, PARTNER_ID) VALUES "
         "(8101, '2026', 1, 8101, 1)");
    // Two payments link to header 8101; the second has value 0 and empty SKLIC and TAGS. OUTGOING
    // '0' is printed as "in", each mode by its name, and values with four decimals. TAX shows
    // 0.0000 since no PAYMENT_TAX is given.
    Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, PAYMENT_MODE, LINK, "
         "PAYMENT_VALUE, SKLIC, TAGS) VALUES (8101, 8101, 2026, '0', 4, 1, 8101, 3.30, "
         "'202601081010', 'blagajna;'), (8102, 8102, 2026, '0', 4, 2, 8101, 0, '', '')");
    const auto list = Run({"payment", "list", "--doc", "8101"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    EXPECT_EQ(list.Out,
              "UNIQ\tID\tYEAR\tDIRECTION\tSTATUS\tMODE\tVALUE\tTAX\tSKLIC\tDOCUMENT\tTAGS\n"
              "8101\t8101\t2026\tin\t4\tGotovina\t3.3000\t0.0000\t202601081010\t2026-01-08101\t"
              "blagajna;\n"
              "8102\t8102\t2026\tin\t4\tPlačilna kartica Mastercard\t0.0000\t0.0000\t\t"
              "2026-01-08101\t\n");

    // Each of these is a usage error (2): no source, two sources, a non-numeric document and a
    // misspelled option.
    for (const auto& words : std::vector<std::vector<std::string>>{
             {"payment", "list"},
             {"payment", "list", "--doc", "8101", "--partner", "1"},
             {"payment", "list", "--doc", "x"},
             {"payment", "list", "--dok", "8101"}}) {
        EXPECT_EQ(Run(words).Code, 2) << words.back();
    }
}

// A cancellation adds the negated entry and says which; a payment that is not there is refused.
TEST_F(TPaymentCommandTest, StornoAddsTheCancellation) {
    // An outgoing payment of 25.00 with tax 4.51 in year 2047, where nothing else exists.
    Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, PAYMENT_VALUE, "
         "PAYMENT_TAX) VALUES (8201, 1, 2047, '1', 4, 25.00, 4.51)");
    const auto storno = Run({"payment", "storno", "8201"});
    ASSERT_EQ(storno.Code, 0) << storno.Err;
    // The cancellation is the only row of year 2047 with status 2.
    const std::string cancellation =
        Value("SELECT UNIQ FROM payments WHERE BUSINESS_YEAR = 2047 AND STATUS = 2");
    EXPECT_EQ(storno.Out,
              "payment 8201 cancelled by payment " + cancellation + " (number 2, -25.0000)\n");
    // The new entry keeps the direction and negates both value and tax; the original row below
    // stays as it was.
    EXPECT_EQ(Value("SELECT CONCAT(OUTGOING, ' ', PAYMENT_VALUE, ' ', PAYMENT_TAX) FROM payments "
                    "WHERE UNIQ = "
                    + cancellation),
              "1 -25.0000 -4.5100");
    EXPECT_EQ(Value("SELECT PAYMENT_VALUE FROM payments WHERE UNIQ = 8201"), "25.0000");

    // An unknown UNIQ is a runtime failure (1); a missing UNIQ is a usage error (2).
    EXPECT_EQ(Run({"payment", "storno", "987654"}).Code, 1);
    EXPECT_EQ(Run({"payment", "storno"}).Code, 2);
}

// A rule is added, listed, applied to a payment and deleted again.
TEST_F(TPaymentCommandTest, TagRulesAreManagedAndApplied) {
    // The new rule's id is not printed beforehand, so the test reads it back as the largest id in
    // tags_rules.
    const auto added =
        Run({"payment", "tags", "--add", "kava;", "--partner", "4", "--notes", "Pražarna"});
    ASSERT_EQ(added.Code, 0) << added.Err;
    const std::string id = Value("SELECT MAX(ID) FROM tags_rules");
    EXPECT_EQ(added.Out, "rule " + id + " added\n");

    // The filter matches the rule by its tag text. DIRECTION shows "in" because --outgoing was not
    // given.
    const auto list = Run({"payment", "tags", "--filter", "kava"});
    ASSERT_EQ(list.Code, 0) << list.Err;
    EXPECT_EQ(list.Out,
              "ID\tDIRECTION\tPARTNER\tTAGS\tNOTES\n" + id + "\tin\t4\tkava;\tPražarna\n");

    // A payment from partner 4 that already carries the tag "staro;".
    Exec("INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, PARTNER_ID, TAGS) "
         "VALUES (8301, 1, 2048, '0', 4, 4, 'staro;')");
    // Applying replaces the old tags with those of the matching rule and records the operator in
    // USER_OWNER.
    const auto apply = Run({"payment", "tags", "--apply", "8301", "--operator", "admin"});
    ASSERT_EQ(apply.Code, 0) << apply.Err;
    EXPECT_EQ(apply.Out, "payment 8301 tags: kava;\n");
    EXPECT_EQ(Value("SELECT CONCAT(TAGS, ' ', USER_OWNER) FROM payments WHERE UNIQ = 8301"),
              "kava; admin");

    const auto removed = Run({"payment", "tags", "--delete", id});
    ASSERT_EQ(removed.Code, 0) << removed.Err;
    EXPECT_EQ(removed.Out, "rule " + id + " deleted\n");
    // Deleting the same rule again finds nothing and exits 1.
    EXPECT_EQ(Run({"payment", "tags", "--delete", id}).Code, 1) << "no such rule any more";
    EXPECT_EQ(Run({"payment", "tags", "--outgoing"}).Code, 2) << "a rule option without --add";
}

} // namespace
} // namespace vesk::admin
