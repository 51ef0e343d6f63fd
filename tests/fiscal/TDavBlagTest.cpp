/*
 * Unit-tests the fiscal client without a database: message ids, the numbering modes, document and
 * premises checks and the printed receipt code, then, through a fake service with a fixed counter
 * and clock, online registration, failed checks, error answers followed by a resend, invoice-book
 * entries, the choice between test and production address with an echo, and reading certificate
 * expiry. Each test builds its own client from settings produced by the test PKI, and the sending
 * tests compare what the fake received with the result the client returns.
 */
#include "fiscal/TDavBlag.h"

#include "fiscal/fakes/TFakeFurs.h"
#include "fiscal/fakes/TFursSamples.h"
#include "fiscal/fakes/TFursTestPki.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <set>
#include <tuple>

namespace vesk {
namespace {

using test::TFakeFurs;
using test::TFakeFursMode;
using test::TFursSamples;
using test::TFursTestPki;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The tests using these settings only number and check, and never send.
TTaxPosSettings PlaceSettings() {
    return TFursTestPki::Instance().Settings("https://localhost:1/test",
                                             "https://localhost:1/prod");
}

TEST(TDavBlagTest, CreateMsgIdIsAnUpperCaseGuid) {
    // The set shows that all 50 ids differ.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = TDavBlag::CreateMsgId();
        EXPECT_TRUE(std::regex_match(
            id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")))
            << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 50u);
}

// Numbering by document number gives every document of a year its own fiscal number; the
// numbers of one-digit types keep their joined form.
TEST(TDavBlagTest, UniqIdNumbersNeverCollide) {
    // One-digit types are simply joined: 2025, 3 and 57 give 2025357; longer types get their digit
    // count first as two digits, so 2025, 11, 5 give 2025 02 11 5 and 2025, 108, 1 give 2025 03
    // 108 1.
    const std::vector<std::tuple<int, int, std::int64_t, std::int64_t>> cases{
        {2025, 3, 57, 2025357},         {2025, 1, 15, 2025115},     {2025, 11, 5, 202502115},
        {2025, 12, 3456, 202502123456}, {2025, 108, 1, 2025031081},
    };
    for (const auto& [year, type, number, expected] : cases) {
        EXPECT_EQ(TDavBlag::UniqIdNumber(year, type, number), expected)
            << year << "-" << type << "-" << number;
    }
    // All 240000 values for 120 types and 2000 numbers must be distinct.
    std::set<std::int64_t> seen;
    for (int type = 1; type <= 120; ++type) {
        for (std::int64_t number = 1; number <= 2000; ++number) {
            ASSERT_TRUE(seen.insert(TDavBlag::UniqIdNumber(2025, type, number)).second)
                << type << "-" << number;
        }
    }
}

TEST(TDavBlagTest, NumberingModes) {
    struct TCase {
        const char* Name;
        TNumberingMode Mode;
        std::string FursId;
        std::int64_t Counter;
        bool Ok;
        std::string Expected; // FursId and structure
        std::vector<std::string> CounterCalls;
    };
    const std::vector<TCase> cases = {
        {"year, type and number joined",
         TNumberingMode::nmUniqId,
         "",
         0,
         true,
         "PP1-BL1-2025357 B",
         {}},
        {"document number only", TNumberingMode::nmOnlyId, "", 0, true, "PP1-BL1-57 B", {}},
        {"internal counter, first attempt",
         TNumberingMode::nmInternal,
         "",
         9,
         true,
         "PP1-BL1-9 C",
         {"PP1-BL1"}},
        {"internal number of an earlier attempt is reused",
         TNumberingMode::nmInternal,
         "PP1-BL1-15",
         99,
         true,
         "PP1-BL1-15 C",
         {}},
        {"stored premises kept, device from settings",
         TNumberingMode::nmInternal,
         "PPX--0",
         4,
         true,
         "PPX-BL1-4 C",
         {"PPX-BL1"}},
        {"stored premises and device kept with a document number",
         TNumberingMode::nmOnlyId,
         "PP7-BL7-3",
         0,
         true,
         "PP7-BL7-57 B",
         {}},
        {"no counter value", TNumberingMode::nmInternal, "", 0, false, "", {"PP1-BL1"}},
        {"joined number of an earlier attempt is kept",
         TNumberingMode::nmUniqId,
         "PP1-BL1-2025357",
         0,
         true,
         "PP1-BL1-2025357 B",
         {}},
    };
    // Each case starts from a fresh client whose counter records every call and returns the case's
    // value.
    for (const auto& c : cases) {
        auto settings = PlaceSettings();
        settings.NumberingMode = c.Mode;
        TDavBlag davBlag(settings);
        std::vector<std::string> calls;
        davBlag.SetTaxCounter([&](const std::string& premises, const std::string& device) {
            calls.push_back(premises + "-" + device);
            return c.Counter;
        });
        TFursInvoice invoice = TFursSamples::Sale();
        invoice.BusinessYear = 2025;
        invoice.DocTypeId = 3;
        invoice.DocNumber = 57;
        invoice.FursId = c.FursId;
        // False means no number could be assigned, as when the counter gives 0.
        ASSERT_EQ(davBlag.AssignNumber(invoice), c.Ok) << c.Name;
        if (c.Ok) {
            // Structure B marks numbers taken from the document, C those from the internal
            // counter.
            EXPECT_EQ(invoice.FursId + " " + invoice.NumberingStructure, c.Expected) << c.Name;
        }
        // The counter is asked only when no earlier number can be reused, with the stored or
        // configured premises and device; a stored number 0 counts as none.
        EXPECT_EQ(calls, c.CounterCalls) << c.Name;
    }
}

TEST(TDavBlagTest, DocumentChecks) {
    struct TCase {
        const char* Name;
        std::function<void(TFursInvoice&)> Change;
        std::vector<std::string> Expected;
    };
    // Each case changes the sample sale and expects exactly the listed messages; the partner
    // number has 21 characters, one over the limit, and the operator number needs exactly 8.
    const std::vector<TCase> cases = {
        {"complete", [](TFursInvoice&) {}, {}},
        {"partner tax number too long",
         [](TFursInvoice& i) {
             i.PartnerId = 42;
             i.CustomerVatNumber = "SI123456789012345678X";
         },
         {"Dav. št. partnerja št. 42 ne sme imeti več kot 20 znakov."}},
        {"no operator",
         [](TFursInvoice& i) { i.HasOperator = false; },
         {"Manjka uporabnik na dokumentu."}},
        {"operator without tax number",
         [](TFursInvoice& i) { i.OperatorTaxNumber.clear(); },
         {"Manjka davčna številka pri uporabniku \"ana\"."}},
        {"operator tax number of 7 digits",
         [](TFursInvoice& i) { i.OperatorTaxNumber = "1234567"; },
         {"Davčna številka pri uporabniku \"ana\" mora imeti natanko 8 znakov."}},
        {"cancelled invoice never registered",
         [](TFursInvoice& i) {
             i.Status = 3;
             i.Linked = TFursLinkedDocument{"2026-01-00120", "", {}};
         },
         {"FURS oznaka na storniranem dokumentu 2026-01-00120 je prazna."}},
        {"cancellation without its invoice",
         [](TFursInvoice& i) {
             i.Status = 3;
             i.Link = "2026-01-00999";
         },
         {"Dokument je stornacija, vendar nima storniranega dokumenta. Povezava: "
          "\"2026-01-00999\""}},
    };
    TDavBlag davBlag(PlaceSettings());
    for (const auto& c : cases) {
        TFursInvoice invoice = TFursSamples::Sale();
        c.Change(invoice);
        // The first flag turns the document checks on; with it off no document message appears,
        // whatever the change.
        EXPECT_THAT(davBlag.Check(true, true, &invoice), ElementsAreArray(c.Expected)) << c.Name;
        EXPECT_TRUE(davBlag.Check(false, true, &invoice).empty()) << c.Name;
    }
}

TEST(TDavBlagTest, PremisesChecks) {
    TTaxPosSettings settings = PlaceSettings();
    // An empty name and an empty address produce nine messages, in the order the fields are
    // checked.
    settings.OznakaProstora = "";
    settings.PoslovniProstor = {};
    EXPECT_THAT(TDavBlag(settings).Check(false, true, nullptr),
                ElementsAre("Manjka oznaka prostora.", "Manjka ulica prostora.",
                            "Manjka hišna številka prostora.", "Manjka naselje prostora.",
                            "Manjka kraj prostora.", "Manjka poštna številka prostora.",
                            "Manjka št. katastrske občine prostora.", "Manjka št. stavbe prostora.",
                            "Manjka št. dela stavbe prostora."));

    settings = PlaceSettings();
    // The name has spaces, a special letter and 31 characters, so it fails both the character rule
    // and the 20-character limit.
    settings.OznakaProstora = "PROSTOR ŠT 1 S PREDOLGIM IMENOM";
    // 10000 has five characters where four are required; 17a37 is neither numeric nor within four
    // digits; 365x is not numeric; 12345 exceeds four digits.
    settings.PoslovniProstor.PostnaStevilka = "10000";
    settings.PoslovniProstor.StKatastrskeObcine = "17a37";
    settings.PoslovniProstor.StStavbe = "365x";
    settings.PoslovniProstor.StDelaStavbe = "12345";
    EXPECT_THAT(TDavBlag(settings).Check(false, true, nullptr),
                ElementsAre("Oznaka prostora ne sme imeti posebnih znakov in presledkov.",
                            "Oznaka prostora ne sme imeti več kot 20 znakov.",
                            "Poštna številka prostora mora imeti točno 4 znake.",
                            "Št. katastrske občine prostora mora biti številka.",
                            "Št. katastrske občine prostora ima lahko največ 4 cifre.",
                            "Št. stavbe prostora mora biti številka.",
                            "Št. dela stavbe prostora ima lahko največ 4 cifre."));

    // Building numbers allow up to five digits, so six fail.
    settings.PoslovniProstor.StStavbe = "123456";
    EXPECT_THAT(TDavBlag(settings).Check(false, true, nullptr),
                ::testing::Contains("Št. stavbe prostora ima lahko največ 5 cifer."));
    // A movable place has no address; twenty characters are allowed.
    settings.OznakaProstora = "ABCDEFGHIJKLMNOPQRST";
    settings.PoslovniProstor = {};
    settings.PoslovniProstor.PremicniProstor = true;
    // Movable premises skip every address check.
    EXPECT_TRUE(TDavBlag(settings).Check(false, true, nullptr).empty());
}

TEST(TDavBlagTest, ReceiptCode) {
    const TFursDateTime issued{2015, 8, 15, 10, 13, 32, 0};
    // The ZOI in hexadecimal becomes a 39-digit decimal, followed by the 8-digit tax number, the
    // issue time as yymmddhhmmss and a check digit equal to the digit sum mod 10.
    EXPECT_EQ(TDavBlag::ReceiptCode("a7e5f55e1dbb48b799268e1a6d8618a3", "12345678", issued),
              "223175087923687075112234402528973166755123456781508151013321");
    // Upper case and dashes in the mark and an SI prefix on the tax number give the same code.
    EXPECT_EQ(TDavBlag::ReceiptCode("A7E5F55E-1DBB48B7-99268E1A-6D8618A3", "SI12345678", issued),
              "223175087923687075112234402528973166755123456781508151013321");
    // Leading zero digits of the mark keep the code at 60 digits.
    const std::string small =
        TDavBlag::ReceiptCode("0000000000000000000000000000000a", "12345678", issued);
    // Hex a is 10, padded to 39 digits; the digit sums 1 + 36 + 30 = 67 give the check digit 7.
    EXPECT_EQ(small, "000000000000000000000000000000000000010"
                     "12345678"
                     "150815101332"
                     "7");
    EXPECT_EQ(small.size(), 60u);
    // An empty mark gives an empty code.
    EXPECT_EQ(TDavBlag::ReceiptCode("", "12345678", issued), "");
    // Not a hexadecimal mark: the number part is left out.
    EXPECT_EQ(TDavBlag::ReceiptCode("a7e5g", "12345678", issued), "12345678"
                                                                  "150815101332"
                                                                  "6");
}

class TDavBlagSendTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(pki.Ok()); }
    // Every client gets a counter that always returns 124 and a clock fixed at 2026-12-14
    // 10:13:40, so numbers and sent times are predictable.
    TDavBlag Client(TTaxPosSettings settings) {
        TDavBlag davBlag(std::move(settings));
        davBlag.SetTaxCounter([](const std::string&, const std::string&) { return 124; });
        davBlag.SetClock([] { return TFursDateTime{2026, 12, 14, 10, 13, 40, 0}; });
        return davBlag;
    }
    const TFursTestPki& pki = TFursTestPki::Instance();
    // Declared after pki, so the PKI exists when the fake is built from it.
    TFakeFurs fake{pki};
};

TEST_F(TDavBlagSendTest, RegistersAnInvoiceOnline) {
    TDavBlag davBlag = Client(pki.Settings(fake.Url(), "https://localhost:1/none"));
    TFursInvoice invoice = TFursSamples::Sale();
    // With no stored number the counter's 124 is used.
    invoice.FursId.clear();
    const auto result = davBlag.SendDavBlagRacun(invoice, false);

    const auto requests = fake.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].Problems.empty()) << ::testing::PrintToString(requests[0].Problems);
    EXPECT_TRUE(result.Attempted);
    EXPECT_TRUE(result.Registered);
    EXPECT_EQ(result.Errors, "");
    EXPECT_EQ(result.Eor, requests[0].Eor);
    EXPECT_EQ(result.Zoi, requests[0].ExpectedZoi);
    EXPECT_EQ(result.FursId, "PP1-BL1-124");
    // The sent time comes from the fixed clock, with milliseconds.
    EXPECT_EQ(result.SentTime, "2026-12-14T10:13:40.000");
    EXPECT_TRUE(result.Warnings.empty());
}

TEST_F(TDavBlagSendTest, FailedChecksSendNothing) {
    TDavBlag davBlag = Client(pki.Settings(fake.Url(), fake.Url()));
    TFursInvoice invoice = TFursSamples::Sale();
    // A seven-digit operator number fails the check, so nothing is attempted and no ZOI is
    // computed.
    invoice.OperatorTaxNumber = "1234567";
    const auto result = davBlag.SendDavBlagRacun(invoice, false);
    EXPECT_FALSE(result.Attempted);
    EXPECT_EQ(result.Zoi, "");
    EXPECT_THAT(result.Warnings,
                ElementsAre("Davčna številka pri uporabniku \"ana\" mora imeti natanko 8 znakov."));
    EXPECT_TRUE(fake.Requests().empty());
}

TEST_F(TDavBlagSendTest, ServiceErrorLeavesTheInvoiceUnregisteredWithItsMark) {
    TDavBlag davBlag = Client(pki.Settings(fake.Url(), fake.Url()));
    fake.SetMode(TFakeFursMode::ErrorAnswer);
    TFursInvoice invoice = TFursSamples::Sale();
    invoice.FursId.clear();
    const auto result = davBlag.SendDavBlagRacun(invoice, false);
    EXPECT_TRUE(result.Attempted);
    EXPECT_FALSE(result.Registered);
    EXPECT_EQ(result.Eor, "");
    // The ZOI is kept although registration failed, and matches what the fake expected for the
    // request.
    EXPECT_EQ(result.Zoi, fake.Requests().at(0).ExpectedZoi);
    EXPECT_EQ(result.FursId, "PP1-BL1-124");
    // The error text is also the only warning, and it contains S005 from the fake's answer.
    EXPECT_THAT(result.Warnings, ElementsAre(result.Errors));
    EXPECT_NE(result.Errors.find("S005"), std::string::npos);

    // The resend keeps number and mark, and the service accepts it.
    fake.SetMode(TFakeFursMode::Eor);
    // The resend passes the earlier ZOI as ProtectedId and true as the second argument, which sets
    // SubsequentSubmit to 1 in the request body.
    invoice.ProtectedId = result.Zoi;
    const auto resent = davBlag.SendDavBlagRacun(invoice, true);
    EXPECT_TRUE(resent.Registered) << resent.Errors;
    EXPECT_EQ(resent.Zoi, result.Zoi);
    EXPECT_EQ(resent.FursId, "PP1-BL1-124");
    EXPECT_NE(fake.Requests().at(1).Body.find("<fu:SubsequentSubmit>1<"), std::string::npos);
}

TEST_F(TDavBlagSendTest, SalesBookInvoiceIsMarkedOnlyWhenConfirmed) {
    TDavBlag davBlag = Client(pki.Settings(fake.Url(), fake.Url()));
    const TSalesBook book{"41", "2", "ABCD-1234567"};
    TFursInvoice invoice = TFursSamples::Sale();
    auto result = davBlag.SendDavBlagVkr(invoice, book, false);
    ASSERT_EQ(fake.Requests().size(), 1u);
    EXPECT_TRUE(fake.Requests()[0].Problems.empty())
        << ::testing::PrintToString(fake.Requests()[0].Problems);
    // A confirmed book entry has "-" as EOR, and VkrId joins the three parts with commas.
    EXPECT_TRUE(result.Registered) << result.Errors;
    EXPECT_EQ(result.Eor, "-");
    EXPECT_EQ(result.FursId, "VKR:41-2-ABCD-1234567");
    EXPECT_EQ(result.VkrId, "41,2,ABCD-1234567");

    fake.SetMode(TFakeFursMode::ErrorAnswer);
    // On an error answer only the FursId remains; EOR and VkrId stay empty.
    result = davBlag.SendDavBlagVkr(invoice, book, false);
    EXPECT_FALSE(result.Registered);
    EXPECT_EQ(result.Eor, "");
    EXPECT_EQ(result.VkrId, "");
    EXPECT_EQ(result.FursId, "VKR:41-2-ABCD-1234567");
    EXPECT_NE(result.Errors.find("S005"), std::string::npos) << result.Errors;

    // The time-out bounds the book request too.
    auto settings = pki.Settings(fake.Url(), fake.Url());
    // A 200 ms time-out against a 1500 ms delay makes the book request fail with a time-out
    // message.
    settings.TimeOut = 200;
    TDavBlag impatient = Client(settings);
    fake.SetMode(TFakeFursMode::Delay);
    fake.SetDelayMs(1500);
    result = impatient.SendDavBlagVkr(invoice, book, false);
    EXPECT_FALSE(result.Registered);
    EXPECT_EQ(result.Eor, "");
    EXPECT_NE(result.Errors.find("time-out"), std::string::npos) << result.Errors;
}

TEST_F(TDavBlagSendTest, UsesTheTestServiceWhenSetAndEchoes) {
    TFakeFurs production(pki);
    // The first address is the test service; the invoice and the echo both go there and the
    // production fake receives nothing.
    auto settings = pki.Settings(fake.Url(), production.Url());
    TDavBlag davBlag = Client(settings);
    TFursInvoice invoice = TFursSamples::Sale();
    EXPECT_TRUE(davBlag.SendDavBlagRacun(invoice, false).Registered);
    std::string echo;
    // The echo's reply is written into the string; on a closed port the call returns false and the
    // string holds a failure text.
    EXPECT_TRUE(davBlag.SendDavBlagEcho(echo));
    EXPECT_EQ(echo, "OK");
    EXPECT_EQ(fake.Requests().size(), 2u);
    EXPECT_TRUE(production.Requests().empty());

    const std::string closed =
        "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/v1/cash_registers";
    TDavBlag unreachable = Client(pki.Settings(closed, closed));
    EXPECT_FALSE(unreachable.SendDavBlagEcho(echo));
    EXPECT_NE(echo.find("failed"), std::string::npos) << echo;
}

TEST_F(TDavBlagSendTest, CheckExpireReadsTheCertificate) {
    auto settings = pki.Settings(fake.Url(), fake.Url());
    // With no certificate file, the serial selects the certificate to read.
    settings.CertFile.clear();
    settings.CertSerial = TFursTestPki::NearExpirySerialDecimal;
    const auto expiry = TDavBlag(settings).CheckExpire();
    ASSERT_TRUE(expiry);
    // The near-expiry certificate ends five days from now, compared by UTC calendar date.
    const std::time_t inFiveDays = std::time(nullptr) + 5 * 24 * 3600;
    std::tm parts{};
    gmtime_r(&inFiveDays, &parts);
    EXPECT_EQ(expiry->Year, parts.tm_year + 1900);
    EXPECT_EQ(expiry->Month, parts.tm_mon + 1);
    EXPECT_EQ(expiry->Day, parts.tm_mday);

    settings.CertSerial = "999";
    // An unmatched serial gives no date.
    EXPECT_FALSE(TDavBlag(settings).CheckExpire());
}

} // namespace
} // namespace vesk
