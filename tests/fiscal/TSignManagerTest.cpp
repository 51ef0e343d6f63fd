/*
 * Drives TSignManager end to end against a TFakeFurs HTTPS server that is built on the shared
 * TFursTestPki certificates. Each test builds a manager from pki.Settings with a test URL and a
 * production URL, and sends XML made by TFursMessageBuilder. It then compares the manager's
 * outputs (completion flag, error text, EOR, mark) with what the server recorded in Requests().
 * The fixture's Send wraps SignDavBlag so every case reads the same four outputs. gtest builds a
 * new fixture, and so a new server, for each test, so request counts start at zero. Server
 * behaviour is switched per case with SetMode and SetDelayMs.
 */
#include "fiscal/TSignManager.h"

#include "fiscal/TFursMessageBuilder.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursSamples.h"
#include "fiscal/fakes/TFursTestPki.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

namespace vesk {
namespace {

using test::TFakeFurs;
using test::TFakeFursMode;
using test::TFursSamples;
using test::TFursTestPki;

// Every request carries this id. The server's CheckInvoiceRequest accepts a MessageID only if it
// is five upper-case hex groups of 8-4-4-4-12 characters, which this value is.
const std::string MessageId = "6D4D2F5E-0E3B-4C1A-9A53-1B2C3D4E5F60";

// Rebuilt on each call from the same sample sale, id and time, so repeated sends in one test carry
// identical content; the final false is passed to Invoice as is.
std::string SaleRequest() {
    return TFursMessageBuilder::Invoice(TFursSamples::Sale(), MessageId,
                                        {2026, 12, 14, 10, 13, 33, 0}, false);
}

class TSignManagerTest : public ::testing::Test {
protected:
    // The fake server is already constructed from pki by now, but a failed assertion here ends the
    // test before any request is sent.
    void SetUp() override { ASSERT_TRUE(pki.Ok()) << "openssl could not make test certificates"; }

    struct TSent {
        bool Completed = false;
        std::string Errors, Eor, Zoi;
    };
    // Completed is SignDavBlag's return value. The failure tests show it is true even when
    // registration failed, so the outcome has to be read from Errors and Eor.
    TSent Send(TSignManager& manager, const std::string& xml) {
        TSent sent;
        sent.Completed = manager.SignDavBlag(xml, serial, sent.Errors, sent.Eor, sent.Zoi);
        return sent;
    }

    // Declared before fake because members are initialised in declaration order, and fake{pki}
    // needs the certificates.
    const TFursTestPki& pki = TFursTestPki::Instance();
    const std::string serial = TFursTestPki::ClientSerialDecimal;
    TFakeFurs fake{pki};
};

// A correct request is accepted by the stand-in (signature, mark, order, formats) and the
// answer's EOR and the mark come back.
TEST_F(TSignManagerTest, RegistersAnInvoiceAndReturnsEorAndZoi) {
    // The first URL acts as the test endpoint and the second as production (see
    // TestModeIsKeptAcrossCalls). Production points at port 1 here, so a request routed there
    // would fail instead of being recorded.
    TSignManager manager(pki.Settings(fake.Url(), "https://localhost:1/none"));
    const auto exportDir = std::filesystem::temp_directory_path() / "vesk_fiscal_export";
    std::filesystem::create_directories(exportDir);
    // With an export directory set, the signed request is written there as furs-request.xml, which
    // is checked below for a SignatureValue element.
    manager.SetExportDir(exportDir.string());

    const auto sent = Send(manager, SaleRequest());

    ASSERT_TRUE(sent.Completed);
    const auto requests = fake.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Problems.empty()) << ::testing::PrintToString(requests[0].Problems);
    EXPECT_EQ(requests[0].SoapAction, "/invoices");
    EXPECT_EQ(sent.Errors, "");
    EXPECT_EQ(sent.Eor, requests[0].Eor);
    // ExpectedZoi is the server's own recomputation from the invoice it received, so equality
    // shows that the manager's mark matches an independent calculation. The length 32 is an MD5
    // digest in hex.
    EXPECT_EQ(sent.Zoi, requests[0].ExpectedZoi);
    EXPECT_EQ(sent.Zoi.size(), 32u);
    EXPECT_NE(pki.ReadFile((exportDir / "furs-request.xml").string()).find("SignatureValue"),
              std::string::npos);
    std::filesystem::remove_all(exportDir);
}

// Every failed registration is a readable error, no EOR, and still the mark of the signed
// request, so the receipt can be printed and the invoice sent again.
TEST_F(TSignManagerTest, FailedAnswersGiveErrorsAndKeepTheMark) {
    struct TCase {
        const char* Name;
        TFakeFursMode Mode;
        const char* ErrorPart;
    };
    // Each mode makes the server answer a valid request in a different way, and ErrorPart is a
    // fragment that Errors must contain. The last two rows share one message, so an unsigned
    // answer and one altered after signing are reported alike.
    const TCase cases[] = {
        {"service error", TFakeFursMode::ErrorAnswer, "S005: Neveljavna davčna številka"},
        {"SOAP fault", TFakeFursMode::SoapFault, "SOAP fault soapenv:Server: Internal Error"},
        {"malformed answer", TFakeFursMode::Malformed, "answer cannot be read"},
        {"unsigned EOR", TFakeFursMode::UnsignedEor, "not signed correctly"},
        {"EOR changed after signing", TFakeFursMode::TamperedEor, "not signed correctly"},
    };
    TSignManager manager(pki.Settings(fake.Url(), "https://localhost:1/none"));
    // One manager serves every mode, so each case runs right after the previous case's failed
    // registration.
    for (const auto& c : cases) {
        fake.SetMode(c.Mode);
        const auto sent = Send(manager, SaleRequest());
        EXPECT_TRUE(sent.Completed) << c.Name;
        EXPECT_NE(sent.Errors.find(c.ErrorPart), std::string::npos)
            << c.Name << ": " << sent.Errors;
        EXPECT_EQ(sent.Eor, "") << c.Name;
        // back() is this case's record. The mark of the signed request is returned even though no
        // EOR came back.
        EXPECT_EQ(sent.Zoi, fake.Requests().back().ExpectedZoi) << c.Name;
    }
}

TEST_F(TSignManagerTest, TimeOutAndClosedPortAreTransportErrors) {
    TSignManager manager(pki.Settings(fake.Url(), "https://localhost:1/none"));
    // The server records the request and then sleeps 1500 ms, while the client waits only 200 ms,
    // so the client gives up first.
    fake.SetMode(TFakeFursMode::Delay);
    fake.SetDelayMs(1500);
    manager.SetTimeout(200);
    auto sent = Send(manager, SaleRequest());
    EXPECT_NE(sent.Errors.find("time-out"), std::string::npos) << sent.Errors;
    EXPECT_EQ(sent.Eor, "");
    // The mark still comes back with its full 32 characters when the transport fails.
    EXPECT_EQ(sent.Zoi.size(), 32u);

    // ClosedPort hands out a port that was just bound and released, so nothing listens there. Both
    // URLs point at it, so the endpoint the manager chooses does not matter.
    const std::string closed =
        "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/v1/cash_registers";
    TSignManager unreachable(pki.Settings(closed, closed));
    sent = Send(unreachable, SaleRequest());
    EXPECT_NE(sent.Errors.find("connection to " + closed + " failed"), std::string::npos)
        << sent.Errors;
    EXPECT_EQ(sent.Eor, "");
    EXPECT_EQ(sent.Zoi.size(), 32u);
}

// Test mode set once holds for every following call; only switching it off reaches
// production.
TEST_F(TSignManagerTest, TestModeIsKeptAcrossCalls) {
    // A second server plays production, so a misrouted request shows up in its own Requests().
    TFakeFurs production(pki);
    auto settings = pki.Settings(fake.Url(), production.Url());
    // UseTest is false in the settings, but the ToggleTestMode call below overrides it for
    // DavBlag.
    settings.UseTest = false;
    TSignManager manager(settings);
    manager.ToggleTestMode(TSignLibrary::libDavBlag, true);
    manager.SetTimeout(3000);
    manager.SetExportDir("");

    EXPECT_EQ(Send(manager, SaleRequest()).Errors, "");
    // Switching another library's test mode must leave DavBlag's routing on the test server.
    manager.ToggleTestMode(TSignLibrary::libETurizem, false); // another library's switch
    EXPECT_EQ(Send(manager, SaleRequest()).Errors, "");
    std::string echo;
    ASSERT_TRUE(manager.SendDavBlagEcho(serial, echo));
    EXPECT_EQ(echo, "OK");
    // The two sends and the echo all reached the test server.
    EXPECT_EQ(fake.Requests().size(), 3u);
    EXPECT_TRUE(production.Requests().empty());

    // Only switching DavBlag's own test mode off sends the next request to production.
    manager.ToggleTestMode(TSignLibrary::libDavBlag, false);
    EXPECT_EQ(Send(manager, SaleRequest()).Errors, "");
    EXPECT_EQ(production.Requests().size(), 1u);
    EXPECT_EQ(fake.Requests().size(), 3u);
}

TEST_F(TSignManagerTest, CertificateIsChosenBySerialFromTheFolder) {
    auto settings = pki.Settings(fake.Url(), fake.Url());
    // With no certificate file set, the manager looks up the certificate in the folder by the
    // serial given to SignDavBlag.
    settings.CertFile.clear();
    TSignManager manager(settings);
    const auto sent = Send(manager, SaleRequest());
    EXPECT_EQ(sent.Errors, "");
    EXPECT_FALSE(sent.Eor.empty());

    std::string napake, eor, zoi;
    // An unknown serial still returns true, but with an error and no mark, because the mark is a
    // signature made with the certificate's private key.
    ASSERT_TRUE(manager.SignDavBlag(SaleRequest(), "999", napake, eor, zoi));
    EXPECT_NE(napake.find("no certificate with the serial 999"), std::string::npos) << napake;
    EXPECT_EQ(zoi, "");

    // The other taxpayer's certificate signs fine, but the authority sees whose it is.
    ASSERT_TRUE(
        manager.SignDavBlag(SaleRequest(), TFursTestPki::OtherSerialDecimal, napake, eor, zoi));
    // The server's profile check demands the client serial in X509SerialNumber, so an invoice
    // signed with the other certificate is rejected and the error names that element.
    EXPECT_NE(napake.find("X509SerialNumber"), std::string::npos) << napake;
}

TEST_F(TSignManagerTest, CertificateProblemsAreErrorsWithoutThePassphrase) {
    auto settings = pki.Settings(fake.Url(), fake.Url());
    // A wrong passphrase fails before any request is sent, and the error text must not contain the
    // passphrase.
    settings.CertPassphrase = "wrong-secret";
    TSignManager wrongPassphrase(settings);
    auto sent = Send(wrongPassphrase, SaleRequest());
    EXPECT_NE(sent.Errors.find("cannot be opened"), std::string::npos) << sent.Errors;
    EXPECT_EQ(sent.Errors.find("wrong-secret"), std::string::npos);
    EXPECT_TRUE(fake.Requests().empty());

    // The server is checked: a CA that did not sign its certificate stops the call.
    settings = pki.Settings(fake.Url(), fake.Url());
    // The client certificate used as the CA file cannot vouch for the server's certificate, so the
    // TLS check fails and no request is recorded.
    settings.CaFile = pki.ClientCert();
    TSignManager untrusted(settings);
    sent = Send(untrusted, SaleRequest());
    EXPECT_NE(sent.Errors.find("failed"), std::string::npos) << sent.Errors;
    EXPECT_EQ(sent.Eor, "");
    EXPECT_TRUE(fake.Requests().empty());
}

TEST_F(TSignManagerTest, SalesBookRequestIsSignedAndSent) {
    TSignManager manager(pki.Settings(fake.Url(), fake.Url()));
    const std::string xml =
        TFursMessageBuilder::SalesBook(TFursSamples::Sale(), {"41", "2", "ABCD-1234567"}, "PP1",
                                       MessageId, {2026, 12, 14, 10, 0, 0, 0});
    std::string napake, eor, zoi;
    // The sales-book path uses SignDavBlagVkr. The server checks it in its SalesBookInvoice
    // branch, which computes no mark, so only the EOR is compared.
    ASSERT_TRUE(manager.SignDavBlagVkr(xml, serial, napake, eor, zoi));
    ASSERT_EQ(fake.Requests().size(), 1u);
    EXPECT_TRUE(fake.Requests()[0].Problems.empty())
        << ::testing::PrintToString(fake.Requests()[0].Problems);
    EXPECT_EQ(napake, "");
    EXPECT_EQ(eor, fake.Requests()[0].Eor);
}

TEST_F(TSignManagerTest, ExpiryComesFromTheCertificate) {
    auto settings = pki.Settings(fake.Url(), fake.Url());
    settings.CertFile.clear();
    TSignManager manager(settings);
    std::string expiry;
    // This certificate was made with 5 days of validity. The expected date is computed in UTC as
    // dd.mm.yyyy, and only the first 10 characters of the result are compared.
    ASSERT_TRUE(manager.CheckExpire(TFursTestPki::NearExpirySerialDecimal, expiry));
    // Made with -days 5 a moment ago: the end of validity is 5 days from now (UTC).
    const std::time_t inFiveDays = std::time(nullptr) + 5 * 24 * 3600;
    std::tm parts{};
    gmtime_r(&inFiveDays, &parts);
    char date[16];
    std::strftime(date, sizeof date, "%d.%m.%Y", &parts);
    EXPECT_EQ(expiry.substr(0, 10), date) << expiry;
    // An unknown serial still returns true, with an empty expiry.
    ASSERT_TRUE(manager.CheckExpire("999", expiry));
    EXPECT_EQ(expiry, "");
}

TEST_F(TSignManagerTest, TouristAuthorityReportsAreNotAvailable) {
    TSignManager manager(pki.Settings(fake.Url(), fake.Url()));
    std::string result;
    // Both ETurizem reports return false with a "Not available" text and never reach the server.
    EXPECT_FALSE(manager.ETurizemSendDaily("<x/>", "user", result, serial, "pw"));
    EXPECT_NE(result.find("Not available"), std::string::npos);
    result.clear();
    EXPECT_FALSE(manager.ETurizemSendMonthly("<x/>", "user", result, serial, "pw"));
    EXPECT_NE(result.find("Not available"), std::string::npos);
    EXPECT_TRUE(fake.Requests().empty());
}

} // namespace
} // namespace vesk
