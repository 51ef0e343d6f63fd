#include "fiscal/TFursResender.h"

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "platform/TSystemClock.h"
#include "stock/TDocProcessing.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <thread>

namespace vesk {
namespace {

using test::TFakeFurs;
using test::TFakeFursMode;
using test::TFursTestPki;
using ::testing::HasSubstr;

std::string ClosedUrl() {
    return "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/v1/cash_registers";
}

/// A till as the start-up wires it: the managers from the composition root, the processing
/// with the resender as its fiscal step.
struct TFiscalTill {
    TFiscalTill(const TConnectionParams& params, const std::string& url)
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
        Root.DavBlag()->SetErrorDialog(
            [this](const std::string& title, const std::string&) { Dialogs.push_back(title); });
        Processing->SetFiscal(Resender.get());
        Root.Documents()->SetProcessing(Processing.get());
    }
    static TTaxPosSettings Fiscal(const std::string& url) {
        auto settings = TFursTestPki::Instance().Settings(url, "https://localhost:1/none");
        settings.TimeOut = 3000;
        return settings;
    }
    void PointTo(const std::string& url) { Root.DavBlag()->SetSettings(Fiscal(url)); }

    /// A paid receipt saved through the document manager; its header id.
    std::unique_ptr<TDocument> Sale() {
        auto document = Root.Documents()->New(1, 0);
        for (const auto& [productId, qty] : std::vector<std::pair<int, double>>{{1, 2}, {59, 1}})
            document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), Root.DocEnvironment()->LoadProduct(productId), qty, 1.0, 0.0));
        document->RecalcDocValues();
        document->ValuePayed = document->ValueRetailWithTax;
        SaveResult = Root.Documents()->Save(document.get(), false, false);
        return document;
    }

    TDbConnection Connection;
    TAppSettings AppSettings;
    TSystemClock Clock;
    TAppRoot Root;
    bool Connected = false;
    std::unique_ptr<TFursResender> Resender;
    std::unique_ptr<TDocProcessing> Processing;
    std::vector<std::string> Dialogs;
    int SaveResult = 0;
};

class TFursResenderTest : public test::DemoDatabaseTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        ASSERT_TRUE(sql.Connected());
    }
    std::string Eor(int headerId) {
        return sql
            .Value("SELECT IFNULL(EOR, '') FROM doc_headers WHERE ID = " + std::to_string(headerId))
            .value_or("?");
    }
    std::string Zoi(int headerId) {
        return sql
            .Value("SELECT IFNULL(ZOI, '') FROM doc_headers WHERE ID = " + std::to_string(headerId))
            .value_or("?");
    }
    /// Requests that carried this protective mark.
    static int RequestsFor(const TFakeFurs& fake, const std::string& zoi) {
        int count = 0;
        for (const auto& request : fake.Requests())
            count += request.ProtectedId == zoi ? 1 : 0;
        return count;
    }

    std::string FursId(int headerId) {
        return sql
            .Value("SELECT IFNULL(FURS_ID, '') FROM doc_headers WHERE ID = "
                   + std::to_string(headerId))
            .value_or("?");
    }
    /// The fiscal number a request carried ("premises-device-number").
    static std::string NumberOf(const test::TFakeFursRequest& request) {
        static const std::regex premise("BusinessPremiseID>([^<]*)<"),
            device("ElectronicDeviceID>([^<]*)<"), number("InvoiceNumber>([^<]*)<");
        std::smatch p, d, n;
        if (!std::regex_search(request.Body, p, premise)
            || !std::regex_search(request.Body, d, device)
            || !std::regex_search(request.Body, n, number))
            return "?";
        return p[1].str() + "-" + d[1].str() + "-" + n[1].str();
    }
    /// Fiscal numbers the service saw for more than one invoice (protective mark).
    static std::vector<std::string> NumbersOfTwoInvoices(const TFakeFurs& fake) {
        std::map<std::string, std::set<std::string>> invoices;
        for (const auto& request : fake.Requests())
            invoices[NumberOf(request)].insert(request.ProtectedId);
        std::vector<std::string> twice;
        for (const auto& [number, zois] : invoices)
            if (zois.size() > 1)
                twice.push_back(number);
        return twice;
    }

    const TFursTestPki& pki = TFursTestPki::Instance();
    test::TestSql sql{Database().Params()};
};

// The save registers a fiscal sale at once and the document carries its EOR.
TEST_F(TFursResenderTest, ASavedSaleIsRegisteredWithItsEor) {
    TFakeFurs fake(pki);
    TFiscalTill till(Database().Params(), fake.Url());
    ASSERT_TRUE(till.Connected);
    auto sale = till.Sale();
    ASSERT_GT(till.SaveResult, 0);
    ASSERT_EQ(fake.Requests().size(), 1u);
    const auto request = fake.Requests()[0];
    EXPECT_TRUE(request.Problems.empty()) << ::testing::PrintToString(request.Problems);
    EXPECT_THAT(request.Body, ::testing::Not(HasSubstr("SubsequentSubmit")));
    EXPECT_FALSE(sale->EOR.empty());
    EXPECT_EQ(sale->EOR, request.Eor);
    EXPECT_EQ(Eor(till.SaveResult), request.Eor);
    EXPECT_EQ(sale->ZOI, Zoi(till.SaveResult));
    EXPECT_TRUE(sale->Warnings.empty()) << ::testing::PrintToString(sale->Warnings);
    EXPECT_EQ(till.Resender->CountUnsent(), 0);
}

// With the service down the sale is stored with its mark and no EOR, the operator is told,
// and the resender registers it once the service is back: once, as a subsequent submission.
TEST_F(TFursResenderTest, AnUnsentSaleIsResentOnceWhenTheServiceIsBack) {
    TFiscalTill till(Database().Params(), ClosedUrl());
    ASSERT_TRUE(till.Connected);
    auto sale = till.Sale();
    ASSERT_GT(till.SaveResult, 0) << "a fiscal failure after the commit keeps the sale";
    EXPECT_EQ(Eor(till.SaveResult), "");
    const std::string zoi = Zoi(till.SaveResult);
    EXPECT_EQ(zoi.size(), 32u);
    EXPECT_EQ(sale->ZOI, zoi);
    EXPECT_TRUE(sale->EOR.empty());
    EXPECT_FALSE(sale->Warnings.empty());
    EXPECT_EQ(till.Dialogs.size(), 1u);
    EXPECT_EQ(till.Resender->CountUnsent(), 1);

    // Still down, three days later: it stays unsent and is flagged with its age.
    till.Resender->SetClock([] { return TDateTime(TDateTime::Now().Days() + 3); });
    auto late = till.Resender->Resend(false);
    ASSERT_EQ(late.Lines.size(), 1u);
    EXPECT_EQ(late.FailedCount(), 1);
    ASSERT_EQ(late.Overdue.size(), 1u);
    EXPECT_THAT(late.Overdue[0], HasSubstr(sale->DocUniqId()));
    EXPECT_THAT(late.Overdue[0], HasSubstr("72 ur"));

    // The sale screen's resend asks for every unconfirmed invoice, counted first.
    const auto unsent = till.Resender->Unsent(true);
    EXPECT_TRUE(std::any_of(unsent.begin(), unsent.end(), [&](const TFursResendLine& line) {
        return line.HeaderId == till.SaveResult && line.Number == sale->DocUniqId();
    }));

    TFakeFurs fake(pki);
    till.PointTo(fake.Url());
    std::vector<std::pair<int, int>> steps;
    const auto report = till.Resender->Resend(
        false, [&steps](int current, int total) { steps.emplace_back(current, total); });
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 1}})) << "told before each invoice";
    EXPECT_EQ(report.RegisteredCount(), 1);
    ASSERT_EQ(fake.Requests().size(), 1u);
    const auto request = fake.Requests()[0];
    EXPECT_TRUE(request.Problems.empty()) << ::testing::PrintToString(request.Problems);
    EXPECT_EQ(request.ProtectedId, zoi) << "the mark of the first attempt is sent again";
    EXPECT_THAT(request.Body, HasSubstr("<fu:SubsequentSubmit>1</fu:SubsequentSubmit>"));
    EXPECT_EQ(Eor(till.SaveResult), request.Eor);
    EXPECT_TRUE(report.Overdue.empty());

    const auto again = till.Resender->Resend(false);
    EXPECT_TRUE(again.Lines.empty());
    EXPECT_EQ(fake.Requests().size(), 1u) << "nothing is registered twice";
}

// Two tills resending at the same moment register every invoice exactly once.
TEST_F(TFursResenderTest, TwoResendersRegisterEachInvoiceOnce) {
    TFiscalTill down(Database().Params(), ClosedUrl());
    ASSERT_TRUE(down.Connected);
    std::vector<int> sales;
    for (int i = 0; i < 4; ++i) {
        auto sale = down.Sale();
        ASSERT_GT(down.SaveResult, 0);
        sales.push_back(down.SaveResult);
    }
    TFakeFurs fake(pki);
    // Slow answers, so both resenders are at work at the same time.
    fake.SetMode(TFakeFursMode::Delay);
    fake.SetDelayMs(250);
    TFiscalTill first(Database().Params(), fake.Url());
    TFiscalTill second(Database().Params(), fake.Url());
    ASSERT_TRUE(first.Connected && second.Connected);
    TFursResendReport firstReport, secondReport;
    std::thread a([&] { firstReport = first.Resender->Resend(false); });
    std::thread b([&] { secondReport = second.Resender->Resend(false); });
    a.join();
    b.join();

    EXPECT_EQ(firstReport.RegisteredCount() + secondReport.RegisteredCount(), 4);
    EXPECT_EQ(fake.Requests().size(), 4u);
    std::set<std::string> numbers;
    for (const int id : sales) {
        EXPECT_FALSE(Eor(id).empty()) << id;
        EXPECT_EQ(RequestsFor(fake, Zoi(id)), 1) << id;
        numbers.insert(FursId(id));
    }
    EXPECT_EQ(numbers.size(), 4u) << "every invoice has a number of its own";
    EXPECT_TRUE(NumbersOfTwoInvoices(fake).empty());
}

// The service registered the invoice, then the till's session died before the answer was
// committed. The fiscal number was committed before the request was signed, so the next
// invoice never gets it; the answer is written again, or, when that fails too, the invoice
// is sent again under its own number as a subsequent submission.
TEST_F(TFursResenderTest, ALostAnswerNeverGivesItsNumberToAnotherInvoice) {
    struct TCase {
        const char* Name;
        int AnswerRetries;
        bool StoredBySave; ///< the answer reaches the header without the resender
    };
    const std::vector<TCase> cases{
        {"written again", 3, true},
        {"left for the resender", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeFurs fake(pki);
        TFiscalTill till(Database().Params(), fake.Url());
        ASSERT_TRUE(till.Connected);
        till.Resender->SetAnswerRetries(c.AnswerRetries, 20);
        // The first answer is registered by the service while the till's session is killed
        // from the server's side.
        test::TestSql killer(Database().Params());
        const auto session = till.Connection.ConnectionId();
        std::atomic<int> kills{0};
        fake.SetBeforeAnswer([&] {
            if (kills++ == 0)
                (void)killer.Exec("KILL CONNECTION " + std::to_string(session));
        });
        auto lost = till.Sale();
        ASSERT_GT(till.SaveResult, 0);
        const int lostId = till.SaveResult;
        ASSERT_EQ(kills.load(), 1);
        ASSERT_EQ(fake.Requests().size(), 1u);
        const auto first = fake.Requests()[0];
        EXPECT_TRUE(first.Problems.empty()) << ::testing::PrintToString(first.Problems);
        EXPECT_EQ(FursId(lostId), NumberOf(first)) << "the number was stored before sending";
        EXPECT_EQ(Eor(lostId), c.StoredBySave ? first.Eor : "");

        auto next = till.Sale();
        ASSERT_GT(till.SaveResult, 0);
        const int nextId = till.SaveResult;
        ASSERT_EQ(fake.Requests().size(), 2u);
        EXPECT_NE(NumberOf(fake.Requests()[1]), NumberOf(first));
        EXPECT_FALSE(Eor(nextId).empty());

        const auto report = till.Resender->Resend(false);
        EXPECT_EQ(report.RegisteredCount(), c.StoredBySave ? 0 : 1);
        const auto requests = fake.Requests();
        ASSERT_EQ(requests.size(), c.StoredBySave ? 2u : 3u);
        if (!c.StoredBySave) {
            const auto& again = requests.back();
            EXPECT_EQ(NumberOf(again), NumberOf(first)) << "sent again under its own number";
            EXPECT_EQ(again.ProtectedId, first.ProtectedId);
            EXPECT_THAT(again.Body, HasSubstr("<fu:SubsequentSubmit>1</fu:SubsequentSubmit>"));
            EXPECT_EQ(Eor(lostId), again.Eor);
        }
        EXPECT_FALSE(Eor(lostId).empty());
        EXPECT_TRUE(NumbersOfTwoInvoices(fake).empty())
            << ::testing::PrintToString(NumbersOfTwoInvoices(fake));
    }
}

// An answer whose signature does not verify may still mean the service registered the
// invoice: what it said is kept apart, the operator is warned, and nothing sends it again.
TEST_F(TFursResenderTest, AnUnverifiedAnswerIsKeptApartAndNotResent) {
    TFakeFurs fake(pki);
    fake.SetMode(TFakeFursMode::TamperedEor);
    TFiscalTill till(Database().Params(), fake.Url());
    ASSERT_TRUE(till.Connected);
    auto sale = till.Sale();
    ASSERT_GT(till.SaveResult, 0);
    ASSERT_EQ(fake.Requests().size(), 1u);
    EXPECT_EQ(Eor(till.SaveResult), "");
    const auto kept =
        sql.Value("SELECT `VALUE` FROM doc_params WHERE HEADER_ID = "
                  + std::to_string(till.SaveResult) + " AND PARAM = 'FURS_EOR_UNVERIFIED'");
    ASSERT_TRUE(kept.has_value());
    EXPECT_FALSE(kept->empty());
    EXPECT_THAT(::testing::PrintToString(sale->Warnings), HasSubstr("ni pravilno podpisan"));

    fake.SetMode(TFakeFursMode::Eor);
    const auto report = till.Resender->Resend(false);
    EXPECT_EQ(report.RegisteredCount(), 0);
    EXPECT_EQ(fake.Requests().size(), 1u) << "not registered a second time";
    EXPECT_EQ(Eor(till.SaveResult), "");
}

// The database was away when the number of a stored sale was to be reserved: the sale has
// no number, no mark and no EOR. The resender of the device that issued it finds it (and
// counts and flags it), another device's does not; once the database answers again one pass
// registers it once, under a fresh number of the issuing device, as a subsequent submission
// (also when another device sends every unsent invoice).
TEST_F(TFursResenderTest, ASaleWithoutAReservedNumberIsFoundAndRegisteredOnce) {
    using TFault = std::function<void(TFiscalTill&, test::TestSql&)>;
    struct TCase {
        const char* Name;
        TFault Break;
        TFault Mend;
        bool SentByAnotherWithAll;
    };
    const TFault realCounter = [](TFiscalTill& till, test::TestSql&) {
        TTableManager* tables = till.Root.Tables();
        till.Root.DavBlag()->SetTaxCounter(
            [tables](const std::string& premises, const std::string& device) {
                return tables->GetNextTaxCounter(premises, device);
            });
    };
    const std::vector<TCase> cases{
        {"the counter table is away",
         [](TFiscalTill&, test::TestSql& admin) {
             ASSERT_TRUE(admin.Exec("RENAME TABLE tax_counters TO tax_counters_away"));
         },
         [](TFiscalTill&, test::TestSql& admin) {
             ASSERT_TRUE(admin.Exec("RENAME TABLE tax_counters_away TO tax_counters"));
         },
         false},
        {"the session is killed while the number is drawn",
         [](TFiscalTill& till, test::TestSql& admin) {
             TTableManager* tables = till.Root.Tables();
             TDbConnection* connection = &till.Connection;
             till.Root.DavBlag()->SetTaxCounter([tables, connection,
                                                 &admin](const std::string& premises,
                                                         const std::string& device) {
                 (void)admin.Exec("KILL CONNECTION " + std::to_string(connection->ConnectionId()));
                 return tables->GetNextTaxCounter(premises, device);
             });
         },
         realCounter, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TFakeFurs fake(pki);
        TFiscalTill till(Database().Params(), fake.Url());
        ASSERT_TRUE(till.Connected);
        // A device of its own: what other tests left unsent is not this test's business.
        auto settings = TFiscalTill::Fiscal(fake.Url());
        settings.OznakaNaprave = "BL7";
        till.Root.DavBlag()->SetSettings(settings);
        TFiscalTill other(Database().Params(), fake.Url());
        ASSERT_TRUE(other.Connected);
        settings.OznakaNaprave = "BL8";
        other.Root.DavBlag()->SetSettings(settings);
        test::TestSql admin(Database().Params());
        const auto lineOf = [](const TFursResendReport& report, int id) {
            const auto line = std::find_if(
                report.Lines.begin(), report.Lines.end(),
                [id](const TFursResendLine& candidate) { return candidate.HeaderId == id; });
            return line == report.Lines.end() ? std::optional<TFursResendLine>() : *line;
        };
        const auto lists = [](const std::vector<TFursResendLine>& lines, int id) {
            return std::count_if(lines.begin(), lines.end(),
                                 [id](const TFursResendLine& line) { return line.HeaderId == id; });
        };

        c.Break(till, admin);
        auto sale = till.Sale();
        ASSERT_GT(till.SaveResult, 0) << "the sale is stored without its number";
        const int id = till.SaveResult;
        EXPECT_EQ(FursId(id), "");
        EXPECT_EQ(Zoi(id), "");
        EXPECT_EQ(Eor(id), "");
        EXPECT_TRUE(fake.Requests().empty()) << "nothing is signed without a number";
        EXPECT_THAT(::testing::PrintToString(sale->Warnings), HasSubstr("ni shranjena"))
            << "the operator hears it is not confirmed";

        EXPECT_EQ(lists(till.Resender->Unsent(false), id), 1);
        EXPECT_EQ(till.Resender->CountUnsent(), 1);
        EXPECT_EQ(lists(other.Resender->Unsent(false), id), 0) << "another device's invoice";
        EXPECT_EQ(other.Resender->CountUnsent(), 0);

        // Still away five days later (a working day has passed whatever today is): not
        // registered, and flagged as late.
        till.Resender->SetClock([] { return TDateTime(TDateTime::Now().Days() + 5); });
        const auto late = till.Resender->Resend(false);
        ASSERT_TRUE(lineOf(late, id));
        EXPECT_FALSE(lineOf(late, id)->Registered);
        EXPECT_THAT(::testing::PrintToString(late.Overdue), HasSubstr(sale->DocUniqId()));
        EXPECT_TRUE(fake.Requests().empty());
        EXPECT_EQ(FursId(id), "");

        c.Mend(till, admin);
        till.Resender->SetClock({});
        TFursResender& resender = c.SentByAnotherWithAll ? *other.Resender : *till.Resender;
        const auto report = resender.Resend(c.SentByAnotherWithAll);
        ASSERT_TRUE(lineOf(report, id));
        EXPECT_TRUE(lineOf(report, id)->Registered);
        EXPECT_TRUE(report.Overdue.empty());
        const std::string number = FursId(id);
        EXPECT_THAT(number, ::testing::StartsWith("PP1-BL7-")) << "the issuing device's number";
        EXPECT_EQ(sql.Value("SELECT COUNT(*) FROM doc_headers WHERE FURS_ID = '" + number + "'"),
                  "1")
            << "a number of its own";
        const auto requests = fake.Requests();
        const auto sent = std::find_if(requests.begin(), requests.end(),
                                       [&](const auto& r) { return NumberOf(r) == number; });
        ASSERT_NE(sent, requests.end());
        EXPECT_EQ(std::count_if(requests.begin(), requests.end(),
                                [&](const auto& r) { return r.ProtectedId == Zoi(id); }),
                  1)
            << "registered once";
        EXPECT_TRUE(sent->Problems.empty()) << ::testing::PrintToString(sent->Problems);
        EXPECT_THAT(sent->Body, HasSubstr("<fu:SubsequentSubmit>1</fu:SubsequentSubmit>"));
        EXPECT_EQ(Eor(id), sent->Eor);
        EXPECT_EQ(Zoi(id), sent->ProtectedId);

        const auto sentBefore = fake.Requests().size();
        EXPECT_FALSE(lineOf(till.Resender->Resend(false), id));
        EXPECT_EQ(fake.Requests().size(), sentBefore) << "nothing more is sent";
        EXPECT_EQ(till.Resender->CountUnsent(), 0);
    }
}

// Late means: the first working day after the day of issue is over.
TEST(TFursResenderAgeTest, InvoicesAreLateAfterOneWorkingDay) {
    struct TCase {
        const char* Name;
        TDateTime Issued;
        TDateTime LateFrom;
    };
    const std::vector<TCase> cases{
        {"Monday", TDateTime::FromDate(2026, 12, 14, 10), TDateTime::FromDate(2026, 12, 16)},
        {"Thursday", TDateTime::FromDate(2026, 12, 17, 23, 59), TDateTime::FromDate(2026, 12, 19)},
        {"Friday", TDateTime::FromDate(2026, 12, 18, 15), TDateTime::FromDate(2026, 12, 22)},
        {"Saturday", TDateTime::FromDate(2026, 12, 19, 9), TDateTime::FromDate(2026, 12, 22)},
        {"Sunday", TDateTime::FromDate(2026, 12, 20, 9), TDateTime::FromDate(2026, 12, 22)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TFursResender::OverdueFrom(c.Issued), c.LateFrom) << c.Name;
    }
}

} // namespace
} // namespace vesk
