#include "core/TAppRoot.h"

#include "accommodation/THostelItem.h"
#include "accommodation/THostelPlanManager.h"
#include "config/TAppSettings.h"
#include "core/TAccommodationRoot.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "partners/TPartner.h"
#include "partners/TPartnerManager.h"
#include "platform/TSystemClock.h"
#include "stock/TStockItem.h"
#include "stock/TStockManager.h"
#include "support/StatementCount.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "users/TUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk {
namespace {

// The managers as the till has them, made by the root on the demo database.
class TAppRootTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
        root_ = std::make_unique<TAppRoot>(settings_, connection_, clock_);
    }

    std::string Value(const std::string& sql) {
        test::TestSql raw(Database().Params());
        return raw.Value(sql).value_or("<null>");
    }

    TDbConnection connection_{Database().Params()};
    TAppSettings settings_;
    TSystemClock clock_;
    std::unique_ptr<TAppRoot> root_;
};

// Who saves a partner is whoever is logged in at that moment: the operator of a later login
// (after a log-off) replaces the earlier one, on the row and on its business-log line.
TEST_F(TAppRootTest, PartnerSavesRecordTheOperatorLoggedInAtThatMoment) {
    root_->CreateUserManager(false);
    ASSERT_TRUE(root_->ConnectManagers());
    struct TStep {
        const char* Pin; // nullptr: log off
        const char* Owner;
    };
    const TStep steps[] = {{"1111", "blagajna"}, {nullptr, ""}, {"1234", "admin"}};
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Owner);
        if (step.Pin) {
            ASSERT_TRUE(root_->CheckUser(step.Pin, Database().Name(), false)->Active);
        } else {
            root_->LogOff();
        }
        auto partner = root_->Partners()->New();
        partner->PartnerName = "Operater " + std::to_string(++n);
        const int id = root_->Partners()->Save(*partner);
        ASSERT_GT(id, 0);
        EXPECT_EQ(Value("SELECT USER_OWNER FROM partners WHERE ID = " + std::to_string(id)),
                  step.Owner);
        EXPECT_EQ(root_->DocEnvironment()->CurrentUser(), step.Owner)
            << "documents name the same operator";
    }
}

// The accommodation managers come with the others: a booking records whoever is logged in at
// that moment, and the channel manager is switched on by the settings the login reads.
TEST_F(TAppRootTest, AccommodationFollowsTheOperatorAndTheSettings) {
    root_->CreateUserManager(false);
    ASSERT_TRUE(root_->ConnectManagers());
    EXPECT_EQ(root_->Accommodation(), nullptr) << "made once the settings are read";
    root_->LoadDbSettings();
    ASSERT_NE(root_->Accommodation(), nullptr);
    THostelPlanManager& plan = root_->Accommodation()->Plan();
    for (const char* pin : {"1111", "1234"}) {
        TUser* user = root_->CheckUser(pin, Database().Name(), false);
        ASSERT_TRUE(user->Active);
        auto booking = plan.New(1);
        booking->Title = "GOST " + user->Username;
        booking->DateFrom = TDateTime::FromDate(2027, 3, 1, 14);
        booking->DateTo = TDateTime::FromDate(2027, 3, 3, 10);
        booking->Adults = 1;
        const int id = plan.Save(*booking, THostelItemAction::haNone);
        ASSERT_GT(id, 0);
        EXPECT_EQ(Value("SELECT USER_OWNER FROM hostel WHERE ID = " + std::to_string(id)),
                  user->Username);
    }

    EXPECT_FALSE(plan.UsingChannelManager()) << "off in the demo";

    // A till started after the back office switched the channel manager on.
    test::TestSql raw(Database().Params());
    ASSERT_TRUE(raw.Exec("REPLACE INTO vars (`VAR`, `VALUE`) VALUES "
                         "('HOSTEL_SMOOBU_ACTIVE', '1'), ('CHANNEL_MANAGER_TYPE', 'SMOOBU')"));
    TAppSettings settings;
    TAppRoot till(settings, connection_, clock_);
    till.CreateUserManager(false);
    ASSERT_TRUE(till.ConnectManagers());
    ASSERT_TRUE(till.CheckUser("1111", Database().Name(), false)->Active);
    till.LoadDbSettings();
    ASSERT_NE(till.Accommodation(), nullptr);
    EXPECT_TRUE(till.Accommodation()->Plan().UsingChannelManager());
    EXPECT_NE(till.Accommodation()->Plan().ChannelManager(), nullptr);
    ASSERT_TRUE(raw.Exec("DELETE FROM vars WHERE `VAR` IN ('HOSTEL_SMOOBU_ACTIVE', "
                         "'CHANNEL_MANAGER_TYPE')"));
}

// Start-up and one-shot commands read dozens of variables: while held they cost one read of
// the table, and a write is seen at once, a new variable included.
TEST_F(TAppRootTest, HeldVariablesCostOneReadAndFollowWrites) {
    root_->HoldVariables();
    test::TStatementCounter statements(connection_);
    const long long before = statements.Count();
    ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Tables));
    TTableManager& tables = *root_->Tables();
    const long long afterStart = statements.Count();
    for (const char* name : {"DEFAULT_PARTNER_ID", "BUSINESS_YEAR", "POS_MAX_PIN", "NO_SUCH"})
        (void)tables.GetVariable(name, false);
    EXPECT_EQ(statements.Count(), afterStart) << "reads come from the copy";
    EXPECT_LE(afterStart - before, 2) << "tax rates and one read of vars";

    ASSERT_TRUE(tables.SetVariable("POS_MAX_PIN", "6", false));
    EXPECT_EQ(tables.GetVariable("POS_MAX_PIN", false), "6");
    ASSERT_TRUE(tables.SetVariable("ROOT_TEST_NEW", "x", false));
    EXPECT_EQ(tables.GetVariable("ROOT_TEST_NEW", false), "x");
    EXPECT_EQ(tables.FindVariable("NO_SUCH_VARIABLE"), std::nullopt);

    // Released: another workstation's change is read from the table again.
    root_->ReleaseVariables();
    test::TestSql raw(Database().Params());
    ASSERT_TRUE(raw.Exec("UPDATE vars SET `VALUE` = '5' WHERE `VAR` = 'POS_MAX_PIN'"));
    EXPECT_EQ(tables.GetVariable("POS_MAX_PIN", false), "5");
}

// The document rules read partners, products and tax rates through their managers: the
// partner's postal code and town come from the partner view (not the raw row id of the zip
// code), the product from the stock manager.
TEST_F(TAppRootTest, DocumentsSeePartnersAndProductsAsTheirManagersDo) {
    root_->CreateUserManager(false);
    root_->UseOperator("admin");
    ASSERT_TRUE(root_->ConnectManagers());
    IDocEnvironment& environment = *root_->DocEnvironment();

    const auto partner = environment.LoadPartner(4);
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->Zip, Value("SELECT ZIP FROM view_partners WHERE ID = 4"));
    EXPECT_EQ(partner->City, Value("SELECT CITY FROM view_partners WHERE ID = 4"));
    EXPECT_NE(partner->Zip, Value("SELECT ZIP FROM partners WHERE ID = 4"))
        << "the row id of the postal code is not the postal code";

    const auto product = environment.LoadProduct(1);
    ASSERT_TRUE(product);
    const auto item = root_->Stock()->Load(1);
    ASSERT_TRUE(item);
    EXPECT_EQ(product->ItemName, item->ItemName);
    EXPECT_EQ(product->PriceRetailWithTax, item->PriceRetailWithTax());
    EXPECT_EQ(environment.ProductStock(1), root_->Stock()->GetStock(1));

    const auto rates = environment.TaxRates({});
    EXPECT_EQ(rates.Hi, root_->Tables()->TaxHi());
    EXPECT_EQ(rates.Lo, root_->Tables()->TaxLo());
}

// Lists are cut at 500 rows from the moment the root exists, or not at all when the setting
// says so.
TEST_F(TAppRootTest, TheSettingsLimitListViews) {
    EXPECT_EQ(SqlLimitClause(), " Limit 500");
    settings_.Session.SetSqlViewsLimit(false);
    EXPECT_EQ(SqlLimitClause(), " ");
    settings_.Session.SetSqlViewsLimit(true);
    EXPECT_EQ(SqlLimitClause(), " Limit 500");
}

} // namespace
} // namespace vesk
