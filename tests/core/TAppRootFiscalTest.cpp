// A sale saved through the managers the root makes, as the till saves it: processed,
// registered with the tax authority at once, and resent once when the service was away.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursResender.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vesk {
namespace {

using test::TFakeFurs;
using test::TFursTestPki;
using ::testing::HasSubstr;

class TAppRootFiscalTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki_.Ok());
        ASSERT_TRUE(connection_.Connect()) << connection_.LastError();
    }

    static TTaxPosSettings Fiscal(const std::string& url) {
        auto settings = TFursTestPki::Instance().Settings(url, "https://localhost:1/none");
        settings.TimeOut = 3000;
        return settings;
    }
    static std::string ClosedUrl() {
        return "https://localhost:" + std::to_string(TFakeFurs::ClosedPort())
               + "/v1/cash_registers";
    }

    /// The managers as the till makes them, the fiscal client on `url`.
    void Start(const std::string& url) {
        settings_.Session.TaxSettings = Fiscal(url);
        root_ = std::make_unique<TAppRoot>(settings_, connection_, clock_);
        TDocProcessingSettings processing;
        processing.CompanyPartnerId = 0; // the company of OWNER_ID, as the till has it
        root_->EnableDocProcessing(processing);
        root_->CreateUserManager(false);
        root_->UseOperator("admin");
        ASSERT_TRUE(root_->ConnectManagers());
        ASSERT_NE(root_->Processing(), nullptr);
        ASSERT_NE(root_->Resender(), nullptr);
        root_->DavBlag()->SetErrorDialog(
            [this](const std::string& title, const std::string&) { dialogs_.push_back(title); });
    }

    /// A paid receipt saved through the document manager; its header id.
    int SaveSale(std::unique_ptr<TDocument>& sale) {
        sale = root_->Documents()->New(1, 0);
        for (const auto& [productId, qty] : std::vector<std::pair<int, double>>{{1, 2}, {59, 1}})
            sale->AddSpecification(std::make_unique<TDocItem>(
                sale.get(), root_->DocEnvironment()->LoadProduct(productId), qty, 1.0, 0.0));
        sale->RecalcDocValues();
        sale->ValuePayed = sale->ValueRetailWithTax;
        return root_->Documents()->Save(sale.get(), false, false);
    }

    std::string Column(const char* column, int headerId) {
        return sql_
            .Value(std::string("SELECT IFNULL(") + column
                   + ", '') FROM doc_headers WHERE ID = " + std::to_string(headerId))
            .value_or("?");
    }

    const TFursTestPki& pki_ = TFursTestPki::Instance();
    test::TestSql sql_{Database().Params()};
    TDbConnection connection_{Database().Params()};
    TAppSettings settings_;
    TSystemClock clock_;
    std::unique_ptr<TAppRoot> root_;
    std::vector<std::string> dialogs_;
};

// The till's save registers the sale at once: one request, and the sale carries the EOR the
// service gave, in memory and in the database.
TEST_F(TAppRootFiscalTest, ASaleSavedThroughTheRootIsRegistered) {
    TFakeFurs fake(pki_);
    Start(fake.Url());
    std::unique_ptr<TDocument> sale;
    const int id = SaveSale(sale);
    ASSERT_GT(id, 0);
    ASSERT_EQ(fake.Requests().size(), 1u);
    const auto request = fake.Requests()[0];
    EXPECT_TRUE(request.Problems.empty()) << ::testing::PrintToString(request.Problems);
    EXPECT_EQ(sale->EOR, request.Eor);
    EXPECT_EQ(Column("EOR", id), request.Eor);
    EXPECT_EQ(Column("ZOI", id), request.ProtectedId);
    EXPECT_EQ(root_->Resender()->CountUnsent(), 0);
    EXPECT_TRUE(dialogs_.empty());
}

// The service away: the sale is kept with its mark and no EOR, and the root's resender
// registers it once the service is back, as a subsequent submission, and only once.
TEST_F(TAppRootFiscalTest, AnUnsentSaleIsResentOnceByTheRootsResender) {
    Start(ClosedUrl());
    std::unique_ptr<TDocument> sale;
    const int id = SaveSale(sale);
    ASSERT_GT(id, 0) << "a fiscal failure after the commit keeps the sale";
    EXPECT_EQ(Column("EOR", id), "");
    const std::string zoi = Column("ZOI", id);
    EXPECT_EQ(zoi.size(), 32u);
    EXPECT_FALSE(sale->Warnings.empty());
    EXPECT_EQ(root_->Resender()->CountUnsent(), 1);

    TFakeFurs fake(pki_);
    root_->DavBlag()->SetSettings(Fiscal(fake.Url()));
    const auto report = root_->Resender()->Resend(false);
    EXPECT_EQ(report.RegisteredCount(), 1);
    ASSERT_EQ(fake.Requests().size(), 1u);
    EXPECT_EQ(fake.Requests()[0].ProtectedId, zoi);
    EXPECT_THAT(fake.Requests()[0].Body, HasSubstr("<fu:SubsequentSubmit>1</fu:SubsequentSubmit>"));
    EXPECT_EQ(Column("EOR", id), fake.Requests()[0].Eor);

    EXPECT_TRUE(root_->Resender()->Resend(false).Lines.empty());
    EXPECT_EQ(fake.Requests().size(), 1u) << "nothing is registered twice";
    EXPECT_EQ(root_->Resender()->CountUnsent(), 0);
}

} // namespace
} // namespace vesk
