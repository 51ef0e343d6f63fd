// The payments of a sale on the demo database when writing them fails part-way: they are
// written again, whole and once, inside the sale's transaction, or the sale is not stored at
// all and says so; a document is never stored without its payments.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "platform/TSystemClock.h"
#include "sale/TCheckoutServices.h"
#include "sale/TPaymentPlan.h"
#include "sale/TSaleCheckout.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

// Runs a real checkout on the demo database, with a trigger that refuses payment inserts a
// scripted number of times.
class TSaleCheckoutPaymentsTest : public DemoDatabaseTest {
protected:
    // Builds the application root for operator ana up to the stock managers and hands its parts to
    // TCheckoutServices. It also installs the trigger: while PASS is above zero an insert passes
    // and decrements it. Otherwise, while REFUSE is above zero, it decrements REFUSE and fails
    // with SQLSTATE 45000. Once both are zero, every insert passes.
    void SetUp() override {
        connection_ = std::make_unique<TDbConnection>(Database().Params());
        ASSERT_TRUE(connection_->Connect());
        // Built from the same parameters as the application's connection, for the test's own
        // statements and counts.
        sql_ = std::make_unique<TestSql>(Database().Params());
        settings_.OwnerId = 2;
        root_ = std::make_unique<TAppRoot>(settings_, *connection_, clock_);
        root_->CreateUserManager(false);
        root_->UseOperator("ana");
        ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Stock));
        environment_ = root_->DocEnvironment();
        documents_ = root_->Documents();
        TCheckoutServices::TParts parts;
        parts.Documents = documents_;
        parts.Tables = root_->Tables();
        parts.Partners = root_->Partners();
        parts.Payments = root_->Payments();
        parts.Settings = &settings_;
        // Returns the same operator name passed to UseOperator above.
        parts.Operator = [] { return std::string("ana"); };
        services_ = std::make_unique<TCheckoutServices>(std::move(parts));
        // This matches the type 1 the test creates its sale documents as.
        checkout_.DefaultDocTypeId = 1;
        // The refusals are counted in a table outside the transaction (MyISAM), so the
        // count goes down even though the refused insert is undone.
        ASSERT_TRUE(sql_->Exec("CREATE TABLE refuse_payments (PASS INT, REFUSE INT) "
                               "ENGINE=MyISAM; INSERT INTO refuse_payments VALUES (0, 0); "
                               "CREATE TRIGGER refuse_payment BEFORE INSERT ON payments FOR EACH "
                               "ROW BEGIN IF (SELECT PASS FROM refuse_payments) > 0 THEN UPDATE "
                               "refuse_payments SET PASS = PASS - 1; ELSEIF (SELECT REFUSE FROM "
                               "refuse_payments) > 0 THEN UPDATE refuse_payments SET REFUSE = "
                               "REFUSE - 1; SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'server "
                               "going away'; END IF; END"))
            << sql_->LastError();
    }
    // IF EXISTS lets cleanup run after a SetUp that stopped early, and the result is ignored.
    // Dropping both the trigger and the table leaves later tests with ordinary payment inserts.
    void TearDown() override {
        (void)sql_->Exec("DROP TRIGGER IF EXISTS refuse_payment; DROP TABLE IF EXISTS "
                         "refuse_payments");
    }

    TSystemClock clock_;
    TAppSettings settings_;
    std::unique_ptr<TDbConnection> connection_;
    std::unique_ptr<TestSql> sql_;
    std::unique_ptr<TAppRoot> root_;
    IDocEnvironment* environment_ = nullptr; ///< the root's
    TDocManager* documents_ = nullptr;       ///< the root's
    std::unique_ptr<TCheckoutServices> services_;
    TCheckoutSettings checkout_;
};

TEST_F(TSaleCheckoutPaymentsTest, PaymentsRefusedPartWayAreWrittenAgainWholeAndOnce) {
    struct TCase {
        const char* Name;
        int Pass, Refuse;
        bool Saved;
    };
    // A query that returns no value reads as "?", which no expected count matches.
    const auto count = [this](const char* sql) { return sql_->Value(sql).value_or("?"); };
    // A sale paid 1,00 by card and the rest in cash writes two payments.
    for (const TCase& row : {TCase{"the second payment refused once", 1, 1, true},
                             TCase{"the first refused twice", 0, 2, true},
                             TCase{"refused for longer than the retries", 0, 100, false}}) {
        // Both counters are reset for each case, so a case never inherits refusals left by the one
        // before.
        ASSERT_TRUE(sql_->Exec("UPDATE refuse_payments SET PASS = " + std::to_string(row.Pass)
                               + ", REFUSE = " + std::to_string(row.Refuse)));
        const auto headersBefore = count("SELECT COUNT(*) FROM doc_headers");
        const auto paymentsBefore = count("SELECT COUNT(*) FROM payments WHERE PAYMENT_VALUE <> 0");
        // Puts one item of product 1 on a new document of type 1 for the default partner.
        auto document = documents_->New(1, documents_->DefaultPartnerId());
        (void)document->AddSpecification(std::make_unique<TDocItem>(
            document.get(), environment_->LoadProduct(1), 3.0, 1.0, 0.0));
        document->RecalcDocValues();
        TPaymentPlan plan(*TPaymentPlan::Parse("2:1.00,1"), std::nullopt);

        const auto result = TSaleCheckout(*services_, plan, checkout_).Finish(*document, false);

        // When refusals outlast the retries, the sale reports an error and both tables keep their
        // earlier counts.
        if (!row.Saved) {
            EXPECT_FALSE(result.Saved()) << row.Name;
            ASSERT_FALSE(result.Errors.empty()) << row.Name;
            EXPECT_NE(result.Errors[0].find("niso bila zapisana"), std::string::npos)
                << result.Errors[0];
            EXPECT_EQ(count("SELECT COUNT(*) FROM doc_headers"), headersBefore)
                << row.Name << ": no document without its payments";
            EXPECT_EQ(count("SELECT COUNT(*) FROM payments WHERE PAYMENT_VALUE <> 0"),
                      paymentsBefore)
                << row.Name << ": nothing half-paid is left counting";
            continue;
        }
        ASSERT_TRUE(result.Saved()) << row.Name;
        EXPECT_TRUE(result.Warnings.empty()) << row.Name;
        // The document's Uniq is the value its payment rows carry in LINK.
        const std::string id = std::to_string(result.Uniq);
        // Yields the row count, a slash, and then a marker: 1 if the payments summed to the cent
        // equal the header's SUM_RETAILTAX, 0 if not, or - when there are none. A payment written
        // twice would add rows and break the sum.
        const std::string paid =
            sql_->Value("SELECT CONCAT(COUNT(*), \"/\", IFNULL(ROUND(SUM(PAYMENT_VALUE), 2) = "
                        "(SELECT ROUND(SUM_RETAILTAX, 2) FROM doc_headers WHERE ID = "
                        + id + "), \"-\")) FROM payments WHERE LINK = " + id)
                .value_or("?");
        EXPECT_EQ(paid, "2/1") << row.Name << ": both payments, to the cent, once";
    }
}

} // namespace
} // namespace vesk::test
