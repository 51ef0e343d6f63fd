// Orders becoming bills on the demo database: the whole order of a table or a named order,
// the rows a guest pays now, and bills that cannot be saved. The order must never be emptied
// without a saved bill, and never be billable twice.

#include "sale/TOrderBilling.h"

#include "CheckoutPromptsScript.h"
#include "SaleTill.h"
#include "config/TAppSettings.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "partners/TDocManagerPaymentDocuments.h"
#include "partners/TPartnerManager.h"
#include "partners/TPartnerPaymentManager.h"
#include "platform/TSystemClock.h"
#include "sale/TCheckoutServices.h"
#include "sale/TOrderVersion.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <functional>
#include <latch>
#include <thread>

namespace vesk::test {
namespace {

constexpr int kOrderType = 3;
constexpr int kCash = 1;

/// The script, with a hook that runs while this till's payment dialog is open.
class TPausingPrompts : public TCheckoutPromptsScript {
public:
    TPaymentPick ChoosePayment(const std::vector<TPayment>& modes, int preselectedId,
                               const std::string& remaining) override {
        if (WhilePaying) {
            auto hook = std::move(WhilePaying);
            WhilePaying = nullptr;
            hook();
        }
        return TCheckoutPromptsScript::ChoosePayment(modes, preselectedId, remaining);
    }
    std::function<void()> WhilePaying;
};

class TOrderBillingTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        till_ = std::make_unique<TSaleTill>(Database().Params(), "ana");
        ASSERT_TRUE(till_->connected);
        sql_ = std::make_unique<TestSql>(Database().Params());
        documents_ = till_->documents;
        environment_ = till_->environment;
        services_ = till_->services.get();
        checkout_.DefaultDocTypeId = 1;
        checkout_.OrderDocTypeId = kOrderType;
        checkout_.DefaultPaymentType = kCash;
        checkout_.Sources = TPosSourceMode::psmTables;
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
    /// Billing options as the sale screen passes them for an order it has just read.
    TOrderBilling::TOptions Quietly(const TDocument& order) {
        return {false, true, false, till_->VersionOf(order.Uniq)};
    }

    std::string Count(const std::string& sql) { return sql_->Value(sql).value_or("?"); }
    std::string ItemsOf(int uniq) {
        return Count("SELECT COUNT(*) FROM doc_items WHERE HEADER_ID = " + std::to_string(uniq));
    }
    /// Bills saved since the order was stored (ids only grow).
    std::string BillsSince(int orderUniq) {
        return Count("SELECT COUNT(*) FROM doc_headers WHERE DOC_TYPE = 1 AND ID > "
                     + std::to_string(orderUniq));
    }
    void RefuseBills() {
        ASSERT_TRUE(sql_->Exec("CREATE TRIGGER refuse_bills BEFORE INSERT ON doc_headers FOR EACH "
                               "ROW BEGIN IF NEW.DOC_TYPE = 1 THEN SIGNAL SQLSTATE '45000' SET "
                               "MESSAGE_TEXT = 'refused'; END IF; END"));
    }
    void TearDown() override { (void)sql_->Exec("DROP TRIGGER IF EXISTS refuse_bills"); }

    std::unique_ptr<TSaleTill> till_;
    std::unique_ptr<TestSql> sql_;
    TDocManager* documents_ = nullptr;
    IDocEnvironment* environment_ = nullptr;
    TCheckoutServices* services_ = nullptr;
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

        const auto result = billing.OrderToDocument(*order, Quietly(*order));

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

    const auto result = billing.OrderToDocument(*order, Quietly(*order));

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
    EXPECT_EQ(refused.PayPart(*order, till_->VersionOf(order->Uniq)).BillUniq, 0);
    EXPECT_EQ(order->ItemCount(), 3u);
    EXPECT_EQ(ItemsOf(order->Uniq), "3");
    ASSERT_TRUE(sql_->Exec("DROP TRIGGER refuse_bills"));

    prompts_.Picks = {{TPaymentAnswer::Ok, kCash}};
    prompts_.Ticks = {std::vector<std::size_t>{0, 2}};
    TOrderBilling billing(*services_, prompts_, checkout_);
    const auto result = billing.PayPart(*order, till_->VersionOf(order->Uniq));

    ASSERT_GT(result.BillUniq, 0);
    EXPECT_EQ(ItemsOf(result.BillUniq), "2");
    EXPECT_EQ(ItemsOf(order->Uniq), "1");
    EXPECT_EQ(order->Item(0).ProductId, 2);
}

// The second till tries while the first is at its payment dialog: it is told the order is
// being billed and saves nothing, and the first till's bill is the only one.
TEST_F(TOrderBillingTest, ATillIsToldWhileAnotherIsBillingTheSameOrder) {
    auto order = StoredOrder({1, 2});
    TSaleTill other(Database().Params(), "bor");
    ASSERT_TRUE(other.connected);
    auto othersCopy = other.documents->Load(order->Uniq);
    ASSERT_TRUE(othersCopy);
    const std::string othersVersion = TOrderVersion::Of(*othersCopy);

    TBillingResult othersResult;
    TPausingPrompts prompts;
    prompts.Picks = {{TPaymentAnswer::Ok, kCash}};
    prompts.WhilePaying = [&] {
        TCheckoutPromptsScript othersPrompts;
        othersPrompts.Picks = {{TPaymentAnswer::Ok, kCash}};
        TOrderBilling billing(*other.services, othersPrompts, checkout_);
        othersResult = billing.OrderToDocument(*othersCopy, {false, true, false, othersVersion});
    };
    TOrderBilling billing(*services_, prompts, checkout_);
    const auto result = billing.OrderToDocument(*order, Quietly(*order));

    EXPECT_GT(result.BillUniq, 0);
    EXPECT_EQ(othersResult.BillUniq, 0);
    EXPECT_TRUE(othersResult.OtherTill);
    ASSERT_EQ(othersResult.Errors.size(), 1u);
    EXPECT_NE(othersResult.Errors[0].find("pravkar"), std::string::npos) << othersResult.Errors[0];
    EXPECT_EQ(BillsSince(order->Uniq), "1");
    EXPECT_EQ(ItemsOf(order->Uniq), "0") << "the table's order is emptied once";
}

// A till that read the order before another billed it must not bill its stale copy: it is
// told and shown the order as stored now (empty), and no second bill is made. The same
// holds after a part of the order was paid elsewhere.
TEST_F(TOrderBillingTest, AStaleCopyIsNotBilledAgain) {
    for (const bool partly : {false, true}) {
        SCOPED_TRACE(partly ? "paid in part elsewhere" : "billed elsewhere");
        auto order = StoredOrder({1, 2, 3});
        TSaleTill other(Database().Params(), "bor");
        ASSERT_TRUE(other.connected);
        auto stale = other.documents->Load(order->Uniq);
        ASSERT_TRUE(stale);
        const std::string staleVersion = TOrderVersion::Of(*stale);

        TOrderBilling billing(*services_, prompts_, checkout_);
        prompts_.Picks = {{TPaymentAnswer::Ok, kCash}};
        if (partly) {
            prompts_.Ticks = {std::vector<std::size_t>{0}};
            ASSERT_GT(billing.PayPart(*order, till_->VersionOf(order->Uniq)).BillUniq, 0);
        } else {
            ASSERT_GT(billing.OrderToDocument(*order, Quietly(*order)).BillUniq, 0);
        }
        const std::string itemsLeft = ItemsOf(order->Uniq);

        TCheckoutPromptsScript othersPrompts;
        othersPrompts.Picks = {{TPaymentAnswer::Ok, kCash}};
        TOrderBilling othersBilling(*other.services, othersPrompts, checkout_);
        const auto result =
            othersBilling.OrderToDocument(*stale, {false, true, false, staleVersion});

        EXPECT_EQ(result.BillUniq, 0);
        EXPECT_TRUE(result.OtherTill);
        ASSERT_TRUE(result.ReloadedOrder);
        EXPECT_EQ(std::to_string(result.ReloadedOrder->ItemCount()), itemsLeft);
        EXPECT_EQ(BillsSince(order->Uniq), "1");
        EXPECT_EQ(ItemsOf(order->Uniq), itemsLeft) << "the stale copy was not written back";
    }
}

// Two tills, each on its own connection and thread, bill the same order at the same moment:
// exactly one bill, and the other till is told.
TEST_F(TOrderBillingTest, TwoTillsBillingAtOnceMakeExactlyOneBill) {
    auto order = StoredOrder({1, 2});
    std::vector<std::unique_ptr<TSaleTill>> tills;
    std::vector<std::unique_ptr<TDocument>> copies;
    std::vector<std::string> versions;
    for (const char* login : {"ana", "bor"}) {
        tills.push_back(std::make_unique<TSaleTill>(Database().Params(), login));
        ASSERT_TRUE(tills.back()->connected);
        copies.push_back(tills.back()->documents->Load(order->Uniq));
        ASSERT_TRUE(copies.back());
        versions.push_back(TOrderVersion::Of(*copies.back()));
    }
    std::vector<TBillingResult> results(2);
    std::latch start(2);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            TCheckoutPromptsScript prompts;
            prompts.Picks = {{TPaymentAnswer::Ok, kCash}};
            TOrderBilling billing(*tills[i]->services, prompts, checkout_);
            start.arrive_and_wait();
            results[i] = billing.OrderToDocument(*copies[i], {false, true, false, versions[i]});
        });
    for (auto& thread : threads)
        thread.join();

    const int billed = (results[0].BillUniq > 0 ? 1 : 0) + (results[1].BillUniq > 0 ? 1 : 0);
    EXPECT_EQ(billed, 1);
    const auto& told = results[0].BillUniq > 0 ? results[1] : results[0];
    EXPECT_TRUE(told.OtherTill);
    EXPECT_FALSE(told.Errors.empty());
    EXPECT_EQ(BillsSince(order->Uniq), "1");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM payments WHERE LINK > " + std::to_string(order->Uniq)),
              "1");
}

} // namespace
} // namespace vesk::test
