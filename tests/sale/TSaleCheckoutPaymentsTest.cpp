// The payments of a sale on the demo database when writing them fails part-way: they are
// written again, whole and once, inside the sale's transaction, or the sale is not stored at
// all and says so; a document is never stored without its payments.

#include "config/TAppSettings.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/TDbDocEnvironment.h"
#include "documents/TDocManager.h"
#include "partners/TDocManagerPaymentDocuments.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/TSystemClock.h"
#include "sale/TCheckoutServices.h"
#include "sale/TPaymentPlan.h"
#include "sale/TSaleCheckout.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

class TSaleCheckoutPaymentsTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        connection_ = std::make_unique<TDbConnection>(Database().Params());
        ASSERT_TRUE(connection_->Connect());
        sql_ = std::make_unique<TestSql>(Database().Params());
        tables_ = std::make_unique<TTableManager>(*connection_, clock_);
        environment_ = std::make_unique<TDbDocEnvironment>(connection_.get(), "ana");
        documents_ = std::make_unique<TDocManager>(connection_.get(), environment_.get());
        partners_ = std::make_unique<TPartnerManager>(*connection_, *tables_, clock_);
        paymentDocuments_ = std::make_unique<TDocManagerPaymentDocuments>(*documents_);
        settings_.OwnerId = 2;
        payments_ = std::make_unique<TPartnerPaymentManager>(*connection_, *tables_, *partners_,
                                                             *paymentDocuments_, settings_, clock_);
        payments_->SetCurrentUser("ana");
        TCheckoutServices::TParts parts;
        parts.Documents = documents_.get();
        parts.Tables = tables_.get();
        parts.Partners = partners_.get();
        parts.Payments = payments_.get();
        parts.Settings = &settings_;
        parts.Operator = [] { return std::string("ana"); };
        services_ = std::make_unique<TCheckoutServices>(std::move(parts));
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
    void TearDown() override {
        (void)sql_->Exec("DROP TRIGGER IF EXISTS refuse_payment; DROP TABLE IF EXISTS "
                         "refuse_payments");
    }

    TSystemClock clock_;
    TAppSettings settings_;
    std::unique_ptr<TDbConnection> connection_;
    std::unique_ptr<TestSql> sql_;
    std::unique_ptr<TTableManager> tables_;
    std::unique_ptr<TDbDocEnvironment> environment_;
    std::unique_ptr<TDocManager> documents_;
    std::unique_ptr<TPartnerManager> partners_;
    std::unique_ptr<TDocManagerPaymentDocuments> paymentDocuments_;
    std::unique_ptr<TPartnerPaymentManager> payments_;
    std::unique_ptr<TCheckoutServices> services_;
    TCheckoutSettings checkout_;
};

TEST_F(TSaleCheckoutPaymentsTest, PaymentsRefusedPartWayAreWrittenAgainWholeAndOnce) {
    struct TCase {
        const char* Name;
        int Pass, Refuse;
        bool Saved;
    };
    const auto count = [this](const char* sql) { return sql_->Value(sql).value_or("?"); };
    // A sale paid 1,00 by card and the rest in cash writes two payments.
    for (const TCase& row : {TCase{"the second payment refused once", 1, 1, true},
                             TCase{"the first refused twice", 0, 2, true},
                             TCase{"refused for longer than the retries", 0, 100, false}}) {
        ASSERT_TRUE(sql_->Exec("UPDATE refuse_payments SET PASS = " + std::to_string(row.Pass)
                               + ", REFUSE = " + std::to_string(row.Refuse)));
        const auto headersBefore = count("SELECT COUNT(*) FROM doc_headers");
        const auto paymentsBefore = count("SELECT COUNT(*) FROM payments WHERE PAYMENT_VALUE <> 0");
        auto document = documents_->New(1, documents_->DefaultPartnerId());
        (void)document->AddSpecification(std::make_unique<TDocItem>(
            document.get(), environment_->LoadProduct(1), 3.0, 1.0, 0.0));
        document->RecalcDocValues();
        TPaymentPlan plan(*TPaymentPlan::Parse("2:1.00,1"), std::nullopt);

        const auto result = TSaleCheckout(*services_, plan, checkout_).Finish(*document, false);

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
        const std::string id = std::to_string(result.Uniq);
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
