// The sale screen's status actions on a till wired as the start-up wires it: the fiscal tile's
// report from the real client against the tax authority's stand-in, the invoices left without
// their EOR counted and sent again, the invoice-book mode and the log-off row.

#include "app/TSaleStatusServices.h"

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursResender.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "platform/TSystemClock.h"
#include "sale/TFiscalStatusText.h"
#include "stock/TDocProcessing.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>

#include <vector>

namespace vesk {
namespace {

using test::TFakeFurs;
using test::TFursTestPki;

std::string ClosedUrl() {
    return "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/v1/cash_registers";
}

/// The root's managers with the resender as the fiscal step of every save, and the status
/// services over them as the till makes them.
struct TStatusTill {
    TStatusTill(const TConnectionParams& params, const std::string& url)
        : Connection(params)
        , Root(AppSettings, Connection, Clock) {
        AppSettings.Session.TaxSettings = Fiscal(url);
        const bool connected = Connection.Connect();
        Root.CreateUserManager(false);
        Root.UseOperator("admin");
        Connected = connected && Root.ConnectManagers();
        if (!Connected)
            return;
        Resender = std::make_unique<TFursResender>(Connection, *Root.Documents(), *Root.DavBlag());
        Processing = std::make_unique<TDocProcessing>(
            *Root.Documents(), *Root.DocEnvironment(), *Root.Stock(), *Root.Tables(),
            TDocProcessingSettings{2, params.Database, {}, {}});
        // The save's own failure dialog is not what this test looks at.
        Root.DavBlag()->SetErrorDialog([](const std::string&, const std::string&) {});
        Processing->SetFiscal(Resender.get());
        Root.Documents()->SetProcessing(Processing.get());
        TSaleStatusServices::TParts parts;
        parts.DavBlag = Root.DavBlag();
        parts.Resender = Resender.get();
        parts.Tables = Root.Tables();
        parts.Settings = &AppSettings;
        parts.Operator = [] { return std::string("admin"); };
        parts.SaveLocalSettings = [this] {
            ++LocalSaves;
            return true;
        };
        Status = std::make_unique<TSaleStatusServices>(std::move(parts));
    }
    static TTaxPosSettings Fiscal(const std::string& url) {
        auto settings = TFursTestPki::Instance().Settings(url, "https://localhost:1/none");
        settings.TimeOut = 3000;
        return settings;
    }
    void PointTo(const std::string& url) { Root.DavBlag()->SetSettings(Fiscal(url)); }

    /// A paid receipt; its header id.
    int Sale() {
        auto document = Root.Documents()->New(1, 0);
        document->AddSpecification(std::make_unique<TDocItem>(
            document.get(), Root.DocEnvironment()->LoadProduct(1), 1.0, 1.0, 0.0));
        document->RecalcDocValues();
        document->ValuePayed = document->ValueRetailWithTax;
        return Root.Documents()->Save(document.get(), false, false);
    }

    TDbConnection Connection;
    TAppSettings AppSettings;
    TSystemClock Clock;
    TAppRoot Root;
    bool Connected = false;
    std::unique_ptr<TFursResender> Resender;
    std::unique_ptr<TDocProcessing> Processing;
    std::unique_ptr<TSaleStatusServices> Status;
    int LocalSaves = 0;
};

class TSaleStatusServicesTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override { ASSERT_TRUE(TFursTestPki::Instance().Ok()); }
    test::TestSql sql{Database().Params()};
};

// The tile's report tells the truth about the service: working with the stand-in, not
// working when nothing answers, and always the premises, device and certificate set up.
TEST_F(TSaleStatusServicesTest, FiscalReportFollowsTheServicesAnswer) {
    TFakeFurs fake(TFursTestPki::Instance());
    TStatusTill till(Database().Params(), fake.Url());
    ASSERT_TRUE(till.Connected);
    auto& status = *till.Status;
    EXPECT_TRUE(status.FiscalActive());

    std::string answer;
    ASSERT_TRUE(status.Echo(answer));
    const TFiscalStatus fiscal = status.FiscalStatus();
    const auto& settings = till.AppSettings.Session.TaxSettings;
    EXPECT_EQ(fiscal.Premises, settings.OznakaProstora);
    EXPECT_EQ(fiscal.Device, settings.OznakaNaprave);
    EXPECT_EQ(fiscal.CertificateSerial, settings.CertSerial);
    ASSERT_TRUE(fiscal.CertificateExpiry) << "the test certificate can be read";
    EXPECT_EQ(fiscal.CertificateExpiry->size(), std::string("dd.mm.yyyy hh:nn:ss").size());
    const std::string report = TFiscalStatusText::Report(fiscal, true, answer);
    EXPECT_EQ(report.rfind("Davčne blagajne delujejo pravilno.", 0), 0u) << report;
    EXPECT_NE(report.find("Prostor: " + settings.OznakaProstora), std::string::npos) << report;
    EXPECT_NE(report.find("Klic na FURS je vrnil: OK"), std::string::npos) << report;
    EXPECT_EQ(report.find("Napaka pri branju datuma veljavnosti!"), std::string::npos);

    till.PointTo(ClosedUrl());
    EXPECT_FALSE(status.Echo(answer));
    EXPECT_FALSE(answer.empty()) << "the failure is named";
    const std::string down = TFiscalStatusText::Report(status.FiscalStatus(), false, answer);
    EXPECT_EQ(down.rfind("Davčne blagajne ne delujejo.", 0), 0u) << down;
    EXPECT_NE(down.find("Klic na FURS ni uspel: " + answer), std::string::npos) << down;
}

// "Pošlji na FURS": the invoices saved while the service was down are counted and sent, oldest
// first, and afterwards there is nothing left ("Hura!").
TEST_F(TSaleStatusServicesTest, UnconfirmedInvoicesAreCountedAndSent) {
    TStatusTill till(Database().Params(), ClosedUrl());
    ASSERT_TRUE(till.Connected);
    const int before = till.Status->CountUnconfirmed();
    ASSERT_GE(before, 0);
    const int first = till.Sale();
    const int second = till.Sale();
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    EXPECT_EQ(till.Status->CountUnconfirmed(), before + 2);

    TFakeFurs fake(TFursTestPki::Instance());
    till.PointTo(fake.Url());
    std::vector<std::pair<int, int>> steps;
    const int sent = till.Status->SendUnconfirmed(
        [&](int current, int total) { steps.emplace_back(current, total); });
    EXPECT_EQ(sent, before + 2);
    ASSERT_EQ(steps.size(), static_cast<std::size_t>(before + 2));
    EXPECT_EQ(steps.back(), std::make_pair(before + 2, before + 2));
    EXPECT_EQ(till.Status->CountUnconfirmed(), 0);
    for (const int id : {first, second})
        EXPECT_NE(
            sql.Value("SELECT IFNULL(EOR, '') FROM doc_headers WHERE ID = " + std::to_string(id))
                .value_or(""),
            "")
            << id;
    EXPECT_EQ(till.Status->SendUnconfirmed({}), 0) << "nothing is sent twice";
}

// The invoice-book mode is switched in the settings and stored; the log-off leaves its row in
// the event log.
TEST_F(TSaleStatusServicesTest, BookModeIsStoredAndTheLogOffIsLogged) {
    TStatusTill till(Database().Params(), ClosedUrl());
    ASSERT_TRUE(till.Connected);
    auto& status = *till.Status;
    EXPECT_FALSE(status.BookMode());
    EXPECT_TRUE(status.SetBookMode(true));
    EXPECT_TRUE(status.BookMode());
    EXPECT_EQ(till.AppSettings.Session.TaxSettings.TaxMode, TTaxMode::tmVkr);
    EXPECT_TRUE(status.SetBookMode(false));
    EXPECT_EQ(till.AppSettings.Session.TaxSettings.TaxMode, TTaxMode::tmNormal);
    EXPECT_EQ(till.LocalSaves, 2);

    till.AppSettings.Server.UsePosSourcesCounter = true;
    EXPECT_TRUE(status.CountersOnLogOff());
    const std::string last = "SELECT COALESCE(MAX(ID), 0) FROM log";
    const int before = std::stoi(sql.Value(last).value_or("0"));
    status.LoggedOff();
    const auto row = sql.Rows("SELECT EVENT_ID, `USER`, NOTES, APP_NAME FROM log WHERE ID > "
                              + std::to_string(before));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], (test::TestSql::Row{"2", "admin", "Uporabnik se je odjavil", "VeskPOS"}));
}

} // namespace
} // namespace vesk
