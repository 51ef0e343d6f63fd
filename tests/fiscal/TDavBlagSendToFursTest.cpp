/*
 * Runs fiscal registration end to end against the demo database and a fake tax-authority service:
 * a fiscal client wired to the root's connection, document manager and tables sends saved
 * receipts, cancellations and invoice-book entries. The tests read back the ZOI, EOR and FURS_ID
 * header columns, document parameters, log rows and the error dialogs captured by the fixture.
 * They cover a first registration that is never repeated, failed attempts followed by a later send
 * under the same number, failed checks that store nothing, cancellations that refer to their
 * invoice, and invoice-book numbers that persist across a restart.
 */
#include "config/TAppSettings.h"
#include "config/TPaths.h"
#include "config/TTempFolder.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "platform/TSystemClock.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"
#include "users/TUserManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

namespace vesk {
namespace {

using test::TFakeFurs;
using test::TFakeFursMode;
using test::TFursTestPki;
using ::testing::Contains;
using ::testing::HasSubstr;

// Registration of saved documents on the demo database against the authority's stand-in.
class TDavBlagSendToFursTest : public test::DemoDatabaseTest {
protected:
    // The PKI must load before any client can sign; the root connects its managers up to stock as
    // the admin operator, and only then are its tables and document manager taken.
    void SetUp() override {
        ASSERT_TRUE(pki.Ok());
        ASSERT_TRUE(connection.Connect());
        ASSERT_TRUE(sql.Connected());
        root.CreateUserManager(false);
        root.UseOperator("admin");
        ASSERT_TRUE(root.ConnectManagers(TAppRoot::TUpTo::Stock));
        tables = root.Tables();
        documents = root.Documents();
    }

    // Requests go to the first URL and the second is the production address; error dialogs are
    // collected as "title: text" rather than shown.
    std::unique_ptr<TDavBlag> Client(const std::string& url, unsigned timeoutMs = 4000) {
        TTaxPosSettings settings = pki.Settings(url, "https://localhost:1/none");
        settings.TimeOut = timeoutMs;
        auto davBlag = std::make_unique<TDavBlag>(settings);
        Attach(*davBlag);
        davBlag->SetErrorDialog([this](const std::string& title, const std::string& text) {
            dialogs.push_back(title + ": " + text);
        });
        return davBlag;
    }

    /// The database side as the root wires it for its own fiscal client.
    void Attach(TDavBlag& davBlag) {
        // Operator tax numbers are looked up by login through the root's user manager; a login
        // without one fails the checks, as the pregled case shows.
        davBlag.AttachDatabase(connection, *documents, *tables);
        davBlag.SetOperatorTaxNumber(
            [this](const std::string& login) { return root.Users()->TaxId(login); });
    }

    // A receipt at 22 %, 9.5 % and 5 %, saved and paid.
    std::unique_ptr<TDocument> SavedReceipt(const std::string& operatorLogin = "admin") {
        // Products 1, 59 and 86 carry the three rates; values are recalculated before the paid
        // amount is copied, so the receipt is saved fully paid.
        auto document = documents->New(1, 0);
        for (const auto& [productId, qty] :
             std::vector<std::pair<int, double>>{{1, 2}, {59, 1}, {86, 1}})
            document->AddSpecification(std::make_unique<TDocItem>(
                document.get(), root.DocEnvironment()->LoadProduct(productId), qty, 1.0, 0.0));
        document->RecalcDocValues();
        document->ValuePayed = document->ValueRetailWithTax;
        // The owner login is the key for the operator tax number.
        document->UserOwnerId = operatorLogin;
        // Save must return a positive id, because registration needs a stored document.
        EXPECT_GT(documents->Save(document.get(), false, false), 0);
        return document;
    }

    struct THeader {
        std::string Zoi, Eor, FursId;
    };
    THeader Header(const TDocument& document) {
        const auto rows = sql.Rows("SELECT ZOI, EOR, FURS_ID FROM doc_headers WHERE ID = "
                                   + std::to_string(document.Uniq));
        // Any row count other than one yields "?" in every field, so a missing header never
        // matches an expected empty value; NULL columns read as empty strings.
        if (rows.size() != 1)
            return {"?", "?", "?"};
        return {rows[0][0].value_or(""), rows[0][1].value_or(""), rows[0][2].value_or("")};
    }
    // An absent parameter reads as an empty string.
    std::string Param(const TDocument& document, const std::string& name) {
        return sql
            .Value("SELECT `VALUE` FROM doc_params WHERE HEADER_ID = "
                   + std::to_string(document.Uniq) + " AND PARAM = '" + name + "'")
            .value_or("");
    }
    int LogRows(const std::string& like) {
        // The pattern goes straight into LIKE, so a % from the caller matches varying text such as
        // milliseconds; a NULL count reads as 0.
        return std::stoi(sql.Value("SELECT COUNT(*) FROM log WHERE APP_NAME = 'Vesk' AND NOTES "
                                   "LIKE '"
                                   + like + "'")
                             .value_or("0"));
    }

    // Members are built in declaration order, so the connection, clock and settings exist before
    // the root that takes them.
    const TFursTestPki& pki = TFursTestPki::Instance();
    TDbConnection connection{Database().Params()};
    test::TestSql sql{Database().Params()};
    TSystemClock clock;
    TAppSettings tillSettings;
    TAppRoot root{tillSettings, connection, clock};
    TTableManager* tables = nullptr;  ///< the root's
    TDocManager* documents = nullptr; ///< the root's
    // Dialog texts from every client built by this fixture, in order.
    std::vector<std::string> dialogs;
};

TEST_F(TDavBlagSendToFursTest, RegistrationIsStoredOnTheHeaderAndNotRepeated) {
    TFakeFurs fake(pki);
    auto davBlag = Client(fake.Url());
    auto document = SavedReceipt();
    const std::string number = document->DocUniqId();

    EXPECT_TRUE(davBlag->SendToFurs(*document, nullptr, 0, false));
    // One send must give exactly one request, with no problems reported by the fake.
    ASSERT_EQ(fake.Requests().size(), 1u);
    const auto request = fake.Requests()[0];
    EXPECT_TRUE(request.Problems.empty()) << ::testing::PrintToString(request.Problems);
    // The company is the partner of OWNER_ID, the operator the document's user.
    EXPECT_THAT(request.Body, HasSubstr("<fu:TaxNumber>12345679</fu:TaxNumber>"));
    EXPECT_THAT(request.Body, HasSubstr("<fu:OperatorTaxNumber>12345679</fu:OperatorTaxNumber>"));
    // The lowest of the three rates must appear among the tax lines.
    EXPECT_THAT(request.Body, HasSubstr("<fu:TaxRate>5</fu:TaxRate>"));

    const THeader header = Header(*document);
    EXPECT_FALSE(request.Eor.empty());
    EXPECT_EQ(header.Eor, request.Eor);
    // The stored ZOI equals the one the fake derives from the signed request, and the in-memory
    // document carries the same values.
    EXPECT_EQ(header.Zoi, request.ExpectedZoi);
    EXPECT_EQ(document->ZOI, header.Zoi);
    const std::string counter =
        sql.Value("SELECT LAST_NUMBER FROM tax_counters WHERE PREMISE_ID = 'PP1' AND DEVICE_ID = "
                  "'BL1' AND BUSINESS_YEAR = YEAR(CURDATE())")
            .value_or("");
    // The fiscal number is premises PP1, device BL1 and this year's last value of the tax counter.
    EXPECT_EQ(header.FursId, "PP1-BL1-" + counter);
    EXPECT_EQ(document->FursId, header.FursId);
    EXPECT_TRUE(std::regex_match(Param(*document, "FURS_TIME_MS"), std::regex("[0-9]+")));
    EXPECT_FALSE(Param(*document, "FURS_SENT_TIME").empty());
    // Exactly one success log row names the document number and its fiscal number.
    EXPECT_EQ(LogRows("Dokument " + number + " (" + header.FursId + ") je poslan na FURS v % ms"),
              1);
    EXPECT_TRUE(dialogs.empty());

    // The same object again, and a copy loaded before the registration was stored.
    EXPECT_TRUE(davBlag->SendToFurs(*document, nullptr, 0, false));
    // The reload already carries the stored EOR; clearing it makes it look like a copy taken
    // before registration.
    auto stale = documents->Load(document->Uniq);
    ASSERT_NE(stale, nullptr);
    EXPECT_EQ(stale->EOR, header.Eor);
    stale->EOR.clear();
    // Even with no EOR on the object the send is refused from the stored registration, and a
    // warning names the stored EOR.
    EXPECT_TRUE(davBlag->SendToFurs(*stale, nullptr, 0, false));
    EXPECT_EQ(fake.Requests().size(), 1u) << "nothing is sent twice";
    EXPECT_THAT(stale->Warnings, Contains("Dokument " + number + " je že potrjen na FURS (EOR "
                                          + header.Eor + ")."));
    // The refused sends leave the stored registration as it was.
    EXPECT_EQ(Header(*document).Eor, header.Eor);
    EXPECT_EQ(Header(*document).Zoi, header.Zoi);
}

// Whatever goes wrong on the way, the document keeps its number and mark without an EOR, and a
// later attempt registers it under the same number.
TEST_F(TDavBlagSendToFursTest, FailedAttemptsLeaveTheDocumentForALaterOne) {
    struct TCase {
        const char* Name;
        TFakeFursMode Mode;
        bool ClosedPort;
        unsigned TimeoutMs;
    };
    // Each case fails at a different point: the service answers with an error, the answer comes
    // after the 300 ms time-out, or nothing listens on the port.
    const std::vector<TCase> cases = {
        {"error answer", TFakeFursMode::ErrorAnswer, false, 4000},
        {"time-out", TFakeFursMode::Delay, false, 300},
        {"closed port", TFakeFursMode::Eor, true, 4000},
    };
    for (const auto& c : cases) {
        TFakeFurs fake(pki);
        fake.SetMode(c.Mode);
        // The delay only matters in Delay mode, where 1500 ms outlasts the 300 ms time-out.
        fake.SetDelayMs(1500);
        const std::string url = c.ClosedPort
                                    ? "https://localhost:" + std::to_string(TFakeFurs::ClosedPort())
                                          + "/v1/cash_registers"
                                    : fake.Url();
        auto document = SavedReceipt();
        const std::string number = document->DocUniqId();
        dialogs.clear();
        // SendToFurs still returns true after a failed attempt; the failure shows in warnings, in
        // the log and in one dialog.
        EXPECT_TRUE(Client(url, c.TimeoutMs)->SendToFurs(*document, nullptr, 0, false)) << c.Name;

        const THeader failed = Header(*document);
        EXPECT_EQ(failed.Eor, "") << c.Name;
        EXPECT_TRUE(document->EOR.empty()) << c.Name;
        // The ZOI is computed and stored before sending, as 32 lower-case hex digits, so a later
        // send can reuse it.
        EXPECT_TRUE(std::regex_match(failed.Zoi, std::regex("[0-9a-f]{32}"))) << c.Name;
        EXPECT_TRUE(std::regex_match(failed.FursId, std::regex("PP1-BL1-[0-9]+"))) << c.Name;
        EXPECT_EQ(failed.FursId, document->FursId) << c.Name;
        // No sent time is recorded without an answer.
        EXPECT_EQ(Param(*document, "FURS_SENT_TIME"), "") << c.Name;
        EXPECT_FALSE(document->Warnings.empty()) << c.Name;
        EXPECT_EQ(LogRows("Napaka pri pošiljanju dokumenta " + number + " na FURS!"), 1) << c.Name;
        ASSERT_EQ(dialogs.size(), 1u) << c.Name;
        EXPECT_THAT(dialogs[0], HasSubstr("Napaka pri pošiljanju v sistem davčnih blagajn: "
                                          "Napaka pri pošiljanju"))
            << c.Name;
        if (c.Mode == TFakeFursMode::ErrorAnswer) {
            // The error text from the fake's answer reaches the document's warnings.
            EXPECT_THAT(document->Warnings,
                        Contains(HasSubstr("Neveljavna davčna številka zavezanca")));
        }

        // The late registration, from a fresh load as the resend action does it.
        TFakeFurs working(pki);
        // The reloaded copy carries the stored fiscal number and ZOI from the header.
        auto reloaded = documents->Load(document->Uniq);
        ASSERT_NE(reloaded, nullptr);
        EXPECT_TRUE(Client(working.Url())->SendToFurs(*reloaded, nullptr, 0, false)) << c.Name;
        ASSERT_EQ(working.Requests().size(), 1u) << c.Name;
        EXPECT_TRUE(working.Requests()[0].Problems.empty()) << c.Name;
        // The later send signs with the stored ZOI as ProtectedId, so the mark stays the same.
        EXPECT_EQ(working.Requests()[0].ProtectedId, failed.Zoi) << c.Name;
        const THeader registered = Header(*document);
        EXPECT_EQ(registered.Eor, working.Requests()[0].Eor) << c.Name;
        EXPECT_FALSE(registered.Eor.empty()) << c.Name;
        EXPECT_EQ(registered.FursId, failed.FursId) << c.Name << ": the number is kept";
        EXPECT_EQ(registered.Zoi, failed.Zoi) << c.Name;
    }
}

TEST_F(TDavBlagSendToFursTest, FailedCheckSendsAndStoresNothing) {
    TFakeFurs fake(pki);
    // Not saved yet: an EOR could not be kept, so nothing goes out.
    auto unsaved = documents->New(1, 0);
    // The unsaved document only gets warnings; no request goes out.
    EXPECT_TRUE(Client(fake.Url())->SendToFurs(*unsaved, nullptr, 0, false));
    EXPECT_TRUE(fake.Requests().empty());
    EXPECT_FALSE(unsaved->Warnings.empty());

    // The pregled user has no tax number in the demo database, so the check fails before any
    // number or ZOI is assigned.
    auto document = SavedReceipt("pregled");
    EXPECT_TRUE(Client(fake.Url())->SendToFurs(*document, nullptr, 0, false));
    EXPECT_TRUE(fake.Requests().empty());
    EXPECT_THAT(document->Warnings, Contains("Manjka davčna številka pri uporabniku \"pregled\"."));
    const THeader header = Header(*document);
    EXPECT_EQ(header.Zoi, "");
    EXPECT_EQ(header.Eor, "");
    EXPECT_EQ(header.FursId, "");
    // A single dialog carries the check title and the heading of the error list.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_THAT(dialogs[0], HasSubstr("Napake: Napaka pri kontroli podatkov"));
    EXPECT_THAT(dialogs[0], HasSubstr("Računa ni moč poslati, ker je nekaj napak:"));
}

TEST_F(TDavBlagSendToFursTest, CancellationRefersToTheRegisteredInvoice) {
    TFakeFurs fake(pki);
    auto davBlag = Client(fake.Url());
    auto original = SavedReceipt();
    ASSERT_TRUE(davBlag->SendToFurs(*original, nullptr, 0, false));
    ASSERT_FALSE(original->EOR.empty());

    // Storno creates a new cancellation document and returns its id.
    const int cancelId = documents->Storno(original->Uniq);
    ASSERT_GT(cancelId, 0);
    auto cancellation = documents->Load(cancelId);
    ASSERT_NE(cancellation, nullptr);
    ASSERT_EQ(cancellation->Status, kDocStatusCancellation);
    EXPECT_TRUE(davBlag->SendToFurs(*cancellation, nullptr, 0, false));
    ASSERT_EQ(fake.Requests().size(), 2u);
    const auto request = fake.Requests()[1];
    EXPECT_TRUE(request.Problems.empty()) << ::testing::PrintToString(request.Problems);
    // The fiscal number has the form premises-device-number: the part before the first '-' is the
    // premises and the part after the last '-' is the invoice number.
    std::string premises = original->FursId.substr(0, original->FursId.find('-'));
    const std::string invoiceNumber = original->FursId.substr(original->FursId.rfind('-') + 1);
    EXPECT_THAT(request.Body,
                HasSubstr("<fu:ReferenceInvoiceIdentifier><fu:BusinessPremiseID>" + premises
                          + "</fu:BusinessPremiseID><fu:ElectronicDeviceID>BL1</"
                            "fu:ElectronicDeviceID><fu:InvoiceNumber>"
                          + invoiceNumber + "</fu:InvoiceNumber>"));
    // A cancellation is sent with a negative amount.
    EXPECT_THAT(request.Body, HasSubstr("<fu:InvoiceAmount>-"));
    EXPECT_EQ(Header(*cancellation).Eor, request.Eor);
    // The cancellation gets its own fiscal number, different from the invoice it cancels.
    EXPECT_NE(Header(*cancellation).FursId, original->FursId);
}

TEST_F(TDavBlagSendToFursTest, InvoiceBookRegistration) {
    TFakeFurs fake(pki);
    TTaxPosSettings settings = pki.Settings(fake.Url(), "https://localhost:1/none");
    // In tmVkr mode documents are reported as invoice-book entries numbered on from the settings'
    // last entry.
    settings.TaxMode = TTaxMode::tmVkr;
    settings.LastSalesBook = {"41", "2", "ABCD-0001234"};
    TDavBlag davBlag(settings);
    Attach(davBlag);
    std::vector<std::pair<TSalesBook, bool>> shown;
    bool cancel = true;
    // The dialog records each proposal with its cancel flag and returns nothing while cancel is
    // set, which aborts the send.
    davBlag.SetSalesBookDialog(
        [&](const TSalesBook& proposed, bool canCancel) -> std::optional<TSalesBook> {
            shown.emplace_back(proposed, canCancel);
            if (cancel)
                return std::nullopt;
            return proposed;
        });

    // Cancelled: nothing sent, nothing stored.
    auto document = SavedReceipt();
    // Cancelling the dialog makes SendToFurs return false with no request and no number stored.
    EXPECT_FALSE(davBlag.SendToFurs(*document, nullptr, 0, false));
    EXPECT_TRUE(fake.Requests().empty());
    EXPECT_EQ(Header(*document).FursId, "");

    cancel = false;
    EXPECT_TRUE(davBlag.SendToFurs(*document, nullptr, 0, false));
    ASSERT_EQ(shown.size(), 2u);
    // The proposal raises the first part of the last entry from 41 to 42 and keeps the other two.
    EXPECT_EQ(shown[1].first, (TSalesBook{"42", "2", "ABCD-0001234"}));
    EXPECT_FALSE(shown[1].second) << "numbers from the settings cannot be cancelled";
    ASSERT_EQ(fake.Requests().size(), 1u);
    EXPECT_TRUE(fake.Requests()[0].Problems.empty())
        << ::testing::PrintToString(fake.Requests()[0].Problems);
    EXPECT_THAT(fake.Requests()[0].Body, HasSubstr("<fu:SalesBookInvoice>"));
    const THeader header = Header(*document);
    EXPECT_EQ(header.FursId, "VKR:42-2-ABCD-0001234");
    // A book entry stores "-" as its EOR; the FursId joins the parts with '-' after a VKR: prefix,
    // while the parameter joins them with commas.
    EXPECT_EQ(header.Eor, "-");
    EXPECT_EQ(Param(*document, "FURS_VKR_ID"), "42,2,ABCD-0001234");
    // The client's settings now hold the used entry as the last one, so the next proposal starts
    // from it.
    EXPECT_EQ(davBlag.Settings().LastSalesBook, (TSalesBook{"42", "2", "ABCD-0001234"}));
    EXPECT_EQ(LogRows("Dokument " + document->DocUniqId()
                      + " je poslan na FURS v % ms. Poslan kot VKR: 42,2,ABCD-0001234"),
              1);
}

// The invoice book's last numbers are a setting of the workstation: the fiscal client changes
// the root's own settings, which store them, so the next start proposes the next number.
TEST_F(TDavBlagSendToFursTest, LastInvoiceBookNumbersSurviveARestart) {
    TFakeFurs fake(pki);
    test::TTempFolder folder("salesbook");
    const auto ini = folder.Path() / "till.ini";
    {
        // The inner scope ends the root and its client before the file is read back.
        TAppSettings till;
        till.Session.TaxSettings = pki.Settings(fake.Url(), "https://localhost:1/none");
        till.Session.TaxSettings.TaxMode = TTaxMode::tmVkr;
        till.Session.TaxSettings.LastSalesBook = {"41", "2", "ABCD-0001234"};
        TAppRoot tillRoot(till, connection, clock);
        int saves = 0;
        // Every settings change is counted and saves the till settings to the ini file.
        tillRoot.SetSettingsChanged([&] {
            ++saves;
            (void)till.Save(ini, nullptr);
        });
        tillRoot.CreateUserManager(false);
        tillRoot.UseOperator("admin");
        ASSERT_TRUE(tillRoot.ConnectManagers());
        // Accepts each proposal as it is.
        tillRoot.DavBlag()->SetSalesBookDialog(
            [](const TSalesBook& proposed, bool) -> std::optional<TSalesBook> { return proposed; });
        // The receipt is saved through the fixture's root on the same connection.
        auto document = SavedReceipt();
        EXPECT_TRUE(tillRoot.DavBlag()->SendToFurs(*document, nullptr, 0, false));
        EXPECT_EQ(till.Session.TaxSettings.LastSalesBook, (TSalesBook{"42", "2", "ABCD-0001234"}))
            << "the root's settings, not a copy";
        // One accepted entry causes exactly one save.
        EXPECT_EQ(saves, 1);
    }
    TAppSettings restarted;
    TPaths paths;
    // A fresh settings object loaded from the saved file carries the stored last entry.
    restarted.Load(ini, paths, nullptr);
    EXPECT_EQ(restarted.Session.TaxSettings.LastSalesBook, (TSalesBook{"42", "2", "ABCD-0001234"}));
}

} // namespace
} // namespace vesk
