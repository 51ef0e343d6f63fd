// A bill for goods sold on account of a partner (a product marked PARAM2 = "1") names that
// partner: the list offers the active partners of the bill's partner type, the choice is
// stored with the document, and giving the list up saves nothing.

#include "CheckoutPromptsScript.h"
#include "SaleTill.h"
#include "sale/TSaleCheckout.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

namespace vesk::test {
namespace {

// The payment id used for the scripted cash pick.
constexpr int kCash = 1;

class TBillingPartnerTest : public DemoDatabaseTest {
protected:
    void SetUp() override {
        // Each test gets its own till on the demo database, logged in as "ana". It must connect
        // before anything else runs.
        till_ = std::make_unique<TSaleTill>(Database().Params(), "ana");
        ASSERT_TRUE(till_->connected);
        checkout_.DefaultDocTypeId = 1;
        // SkipPayments and the CUSTOMER billing group make the checkout's partner question the one
        // under test.
        checkout_.SkipPayments = true;
        checkout_.BillPartGroup = "CUSTOMER";
    }

    /// Active partners whose partner type list holds `typeName`, in id order, read here.
    std::vector<std::pair<int, std::string>> Expected(const std::string& typeName) {
        // LIKE with % on both sides matches any PARTNER_GROUP containing the name, so an empty
        // name matches every active partner.
        std::vector<std::pair<int, std::string>> rows;
        for (const auto& row : sql_.Rows("SELECT ID, NAME FROM partners WHERE IS_ACTIVE = \"1\" "
                                         "AND PARTNER_GROUP LIKE \"%"
                                         + typeName + "%\" ORDER BY ID"))
            rows.emplace_back(std::stoi(*row[0]), *row[1]);
        return rows;
    }

    std::unique_ptr<TDocument> SaleOfMarkedProduct() {
        auto sale = till_->documents->New(1, till_->documents->DefaultPartnerId());
        auto product = till_->environment->LoadProduct(1);
        if (product)
            product->Param2 = "1"; // sold on account of a partner
        (void)sale->AddSpecification(
            std::make_unique<TDocItem>(sale.get(), std::move(product), 1.0, 1.0, 0.0));
        sale->RecalcDocValues();
        return sale;
    }

    TestSql sql_{Database().Params()};
    std::unique_ptr<TSaleTill> till_;
    TCheckoutSettings checkout_;
};

TEST_F(TBillingPartnerTest, ListHoldsTheActivePartnersOfTheType) {
    // Partner 9 is deactivated first so the test can show inactive partners are left out. It is
    // reactivated at the end for the other tests on the shared database.
    ASSERT_TRUE(sql_.Exec("UPDATE partners SET IS_ACTIVE = \"0\" WHERE ID = 9"));
    const auto customers = till_->services->BillingPartners("CUSTOMER");
    // The key "CUSTOMER" must yield exactly the active partners whose stored type list contains
    // "Kupec", in id order.
    EXPECT_EQ(customers, Expected("Kupec"));
    EXPECT_GE(customers.size(), 3u);
    for (const auto& [id, name] : customers)
        EXPECT_NE(id, 9) << "an inactive partner is not offered";
    EXPECT_EQ(till_->services->BillingPartners("BANK"),
              (std::vector<std::pair<int, std::string>>{{3, "Banka Ljubljana d.d."}}));
    EXPECT_TRUE(till_->services->BillingPartners("NO_SUCH_TYPE").empty());
    // An empty type gives the same rows as the unfiltered SQL, that is, every active partner.
    EXPECT_EQ(till_->services->BillingPartners(""), Expected(""));
    ASSERT_TRUE(sql_.Exec("UPDATE partners SET IS_ACTIVE = \"1\" WHERE ID = 9"));
}

TEST_F(TBillingPartnerTest, MarkedProductAsksForThePartnerAndStoresTheChoice) {
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "partner chosen" : "list given up");
        TCheckoutPromptsScript prompts;
        // The partner list gets one answer: partner 8, or nothing to model giving the list up.
        // Payment gets one cash pick.
        prompts.Partners = {chosen ? std::optional<int>(8) : std::nullopt};
        prompts.Picks = {{TPaymentAnswer::Ok, kCash}};
        // The header row count is taken before checkout so the give-up case can prove no document
        // was written. "?" stands in if the query returns no value.
        const std::string before = sql_.Value("SELECT COUNT(*) FROM doc_headers").value_or("?");
        auto sale = SaleOfMarkedProduct();

        const auto result =
            TSaleCheckout(*till_->services, prompts, checkout_).Finish(*sale, false);

        // In both runs the partner list is asked exactly once, for the CUSTOMER group.
        EXPECT_EQ(prompts.PartnerGroups, std::vector<std::string>{"CUSTOMER"});
        if (!chosen) {
            EXPECT_FALSE(result.Saved());
            EXPECT_EQ(sql_.Value("SELECT COUNT(*) FROM doc_headers"), before) << "nothing saved";
            continue;
        }
        ASSERT_TRUE(result.Saved());
        // The chosen partner is stored in the saved header's PARAM1 column, read back by the
        // document's Uniq.
        EXPECT_EQ(
            sql_.Value("SELECT PARAM1 FROM doc_headers WHERE ID = " + std::to_string(result.Uniq)),
            "8");
    }
}

} // namespace
} // namespace vesk::test
