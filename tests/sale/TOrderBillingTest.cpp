// Orders becoming bills on the demo database: the whole order of a table or a named order,
// the rows a guest pays now, and bills that cannot be saved. The order must never be emptied
// without a saved bill, and never be billable twice.

#include "sale/TOrderBilling.h"

#include "CheckoutPromptsScript.h"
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
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

constexpr int kOrderType = 3;
constexpr int kCash = 1;

class TOrderBillingTest : public DemoDatabaseTest {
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
        checkout_.OrderDocTypeId = kOrderType;
        checkout_.DefaultPaymentType = kCash;
        prompts_.Picks = {{TPaymentAnswer::Ok, kCash}};
    }

    /// A stored order of a table with these products, one of each.
    std::unique_ptr<TDocument> StoredOrder(const std::vector<int>& products) {
        auto order = documents_->New(kOrderType, documents_->DefaultPartnerId());
        for (const int id : products)
            (void)order->AddSpecification(std::make_unique<TDocItem>(
                order.get(), environment_->LoadProduct(id), 1.0, 1.0, 0.0));
        order->RecalcDocValues();
        EXPECT_GT(documents_->Save(order.get(), false, false), 0);
        return order;
    }

    std::string Count(const std::string& sql) { return sql_->Value(sql).value_or("?"); }
    std::string ItemsOf(int uniq) {
        return Count("SELECT COUNT(*) FROM doc_items WHERE HEADER_ID = " + std::to_string(uniq));
    }
    void RefuseBills() {
        ASSERT_TRUE(sql_->Exec("CREATE TRIGGER refuse_bills BEFORE INSERT ON doc_headers FOR EACH "
                               "ROW BEGIN IF NEW.DOC_TYPE = 1 THEN SIGNAL SQLSTATE '45000' SET "
                               "MESSAGE_TEXT = 'refused'; END IF; END"));
    }
    void TearDown() override { (void)sql_->Exec("DROP TRIGGER IF EXISTS refuse_bills"); }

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
    TCheckoutPromptsScript prompts_;
};

TEST_F(TOrderBillingTest, AWholeOrderBecomesABillAndIsEmptiedOrClosedBySourcesMode) {
    struct TCase {
        TPosSourceMode Mode;
        const char* Items;  ///< the order's items afterwards
        const char* Status; ///< the order's status afterwards
    };
    for (const TCase& c :
         {TCase{TPosSourceMode::psmTables, "0", "1"}, TCase{TPosSourceMode::psmNames, "2", "5"}}) {
        checkout_.Sources = c.Mode;
        prompts_.Picks = {{TPaymentAnswer::Ok, kCash}};
        auto order = StoredOrder({1, 2});
        TOrderBilling billing(*services_, prompts_, checkout_);

        const auto result = billing.OrderToDocument(*order, {false, true, false});

        ASSERT_GT(result.BillUniq, 0) << static_cast<int>(c.Mode);
        EXPECT_TRUE(result.Errors.empty());
        EXPECT_EQ(ItemsOf(result.BillUniq), "2");
        EXPECT_EQ(Count("SELECT ROUND(SUM(PAYMENT_VALUE), 2) = (SELECT ROUND(SUM_RETAILTAX, 2) "
                        "FROM doc_headers WHERE ID = "
                        + std::to_string(result.BillUniq)
                        + ") FROM payments WHERE LINK = " + std::to_string(result.BillUniq)),
                  "1")
            << "the bill is paid to the cent";
        EXPECT_EQ(ItemsOf(order->Uniq), c.Items);
        EXPECT_EQ(Count("SELECT STATUS FROM doc_headers WHERE ID = " + std::to_string(order->Uniq)),
                  c.Status);
    }
}

TEST_F(TOrderBillingTest, ABillThatIsNotSavedLeavesTheOrderWholeAndReloaded) {
    checkout_.Sources = TPosSourceMode::psmTables;
    auto order = StoredOrder({1, 2});
    const std::string payments = Count("SELECT COUNT(*) FROM payments");
    RefuseBills();
    TOrderBilling billing(*services_, prompts_, checkout_);

    const auto result = billing.OrderToDocument(*order, {false, true, false});

    EXPECT_EQ(result.BillUniq, 0);
    EXPECT_FALSE(result.Errors.empty());
    ASSERT_TRUE(result.ReloadedOrder);
    EXPECT_EQ(result.ReloadedOrder->ItemCount(), 2u);
    EXPECT_EQ(ItemsOf(order->Uniq), "2");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments"), payments);
}

TEST_F(TOrderBillingTest, PayingPartMovesOnlyTheTickedRowsAndOnlyOnceTheBillIsSaved) {
    checkout_.Sources = TPosSourceMode::psmTables;
    auto order = StoredOrder({1, 2, 3});

    // The bill is refused: nothing leaves the order.
    RefuseBills();
    prompts_.Ticks = {std::vector<std::size_t>{0, 2}};
    TOrderBilling refused(*services_, prompts_, checkout_);
    EXPECT_EQ(refused.PayPart(*order).BillUniq, 0);
    EXPECT_EQ(order->ItemCount(), 3u);
    EXPECT_EQ(ItemsOf(order->Uniq), "3");
    ASSERT_TRUE(sql_->Exec("DROP TRIGGER refuse_bills"));

    prompts_.Picks = {{TPaymentAnswer::Ok, kCash}};
    prompts_.Ticks = {std::vector<std::size_t>{0, 2}};
    TOrderBilling billing(*services_, prompts_, checkout_);
    const auto result = billing.PayPart(*order);

    ASSERT_GT(result.BillUniq, 0);
    EXPECT_EQ(ItemsOf(result.BillUniq), "2");
    EXPECT_EQ(ItemsOf(order->Uniq), "1");
    EXPECT_EQ(order->Item(0).ProductId, 2);
}

} // namespace
} // namespace vesk::test
