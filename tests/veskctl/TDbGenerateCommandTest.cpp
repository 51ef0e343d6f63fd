/*
 * Checks the db generate command, which fills a database with synthetic products and receipts, by
 * running it through TAdminCli against a test database and then inspecting the tables. Generate
 * assembles the connection options and the caller's words, and queries over a separate connection
 * confirm counts, bar code uniqueness, payments and dates across repeated runs. The second test
 * checks that bad counts end as usage errors, while an unknown database ends as a runtime failure
 * with its own exit code.
 */
#include "veskctl/commands/TDbGenerateCommand.h"

#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "veskctl/TAdminCli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace vesk::admin {
namespace {

class TDbGenerateCommandTest : public test::DatabaseTest {
protected:
    // The connection options come first and the caller's words last; standard error is handed back
    // only when err is non-null, and the exit code is returned.
    int Generate(const std::vector<std::string>& extra, std::string* err = nullptr) {
        const auto& params = Database().Params();
        std::vector<std::string> words = {
            "db",     "generate",  "--database", params.Database,
            "--host", params.Host, "--port",     std::to_string(params.Port),
            "--user", params.User};
        if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
            words.insert(words.end(), {"--password-file", file});
        words.insert(words.end(), extra.begin(), extra.end());
        std::istringstream in;
        std::ostringstream out, errors;
        const int code = TAdminCli().Run(words, in, out, errors);
        if (err)
            *err = errors.str();
        return code;
    }
    // Yields "<null>" when the query gives no value.
    std::string Value(const std::string& query) { return sql_.Value(query).value_or("<null>"); }

    test::TestSql sql_{Database().Params()};
};

TEST_F(TDbGenerateCommandTest, AddsTheRequestedProductsAndDocuments) {
    std::string err;
    ASSERT_EQ(Generate({"--products", "120", "--documents", "80"}, &err), 0) << err;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM products"), "120");
    // Every product gets its own 13-character bar code, and each one appears in stock with a
    // positive retail price.
    EXPECT_EQ(Value("SELECT COUNT(DISTINCT EAN) FROM products WHERE CHAR_LENGTH(EAN) = 13"), "120");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM view_stock WHERE PRICE_RETAIL > 0"), "120");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers"), "80");
    // Every receipt has items and one payment of its total; the dates cover the last year.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers h WHERE NOT EXISTS "
                    "(SELECT 1 FROM doc_items i WHERE i.HEADER_ID = h.ID)"),
              "0");
    // Each of the 80 receipts has a positive total matched by a payment of exactly that value.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM view_payments p JOIN doc_headers h ON h.ID = p.LINK "
                    "WHERE p.PAYMENT_VALUE = h.SUM_RETAILTAX AND h.SUM_RETAILTAX > 0"),
              "80");
    // The dates lie within the last 366 days and span more than 300 of them, so the receipts are
    // spread over about a year.
    EXPECT_EQ(
        Value("SELECT MIN(DATE_ENTRY) >= NOW() - INTERVAL 366 DAY AND MAX(DATE_ENTRY) <= NOW() "
              "AND DATEDIFF(MAX(DATE_ENTRY), MIN(DATE_ENTRY)) > 300 FROM doc_headers"),
        "1");

    // A second run adds to what is there; numbers and bar codes stay unique.
    ASSERT_EQ(Generate({"--products", "30", "--documents", "20"}, &err), 0) << err;
    // Counts are cumulative: 120 + 30 = 150 products, and all 150 bar codes are still distinct.
    EXPECT_EQ(Value("SELECT CONCAT(COUNT(*), '/', COUNT(DISTINCT EAN)) FROM products"), "150/150");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers"), "100");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM payments"), "100");
    // Documents only: their items take the products already there.
    ASSERT_EQ(Generate({"--products", "0", "--documents", "5"}, &err), 0) << err;
    // With no new products, the 5 extra receipts still get items, so all 100 + 5 = 105 headers
    // have them.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers h WHERE EXISTS "
                    "(SELECT 1 FROM doc_items i WHERE i.HEADER_ID = h.ID)"),
              "105");
}

TEST_F(TDbGenerateCommandTest, RejectsBadCountsAndUnknownDatabases) {
    // Negative, non-numeric, exponent-notation and oversized counts each end with exit 2 and a
    // non-empty message.
    for (const auto& extra : std::vector<std::vector<std::string>>{{"--products", "-5"},
                                                                   {"--documents", "many"},
                                                                   {"--products", "1e3"},
                                                                   {"--documents", "1000000000"}}) {
        std::string err;
        EXPECT_EQ(Generate(extra, &err), 2) << ::testing::PrintToString(extra);
        EXPECT_FALSE(err.empty());
    }
    std::istringstream in;
    std::ostringstream out, err;
    const auto& params = Database().Params();
    // Built by hand because Generate always targets the fixture database; a database that does not
    // exist is a runtime failure (exit 1), and the message names it.
    std::vector<std::string> words = {
        "db",          "generate",  "--database", "vt_no_such_database_here",
        "--host",      params.Host, "--port",     std::to_string(params.Port),
        "--user",      params.User, "--products", "1",
        "--documents", "1"};
    if (const char* file = std::getenv("VESK_TEST_DB_PASSWORD_FILE"))
        words.insert(words.end(), {"--password-file", file});
    EXPECT_EQ(TAdminCli().Run(words, in, out, err), 1);
    EXPECT_NE(err.str().find("vt_no_such_database_here"), std::string::npos) << err.str();
}

} // namespace
} // namespace vesk::admin
