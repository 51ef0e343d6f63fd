/*
 * Tests TRegisterLookup against two fake SOAP services over TLS: one for the domestic company
 * register and one for the EU VAT register, each answering from a fixed table. The suite creates
 * both fakes once. Before each test they are put back into answer mode with an empty request log.
 * Each lookup is built from settings that point at the fakes' URLs and the test PKI's CA file. The
 * tests check which register a number goes to and what text is sent, how answers become unsaved
 * partners, escaping, failures that carry a reason, and the messages CheckPartner returns.
 */
#include "partners/TRegisterLookup.h"

#include "data/DbTestHelpers.h"
#include "fiscal/fakes/TFakeFurs.h"
#include "partners/PartnerFixtures.h"
#include "partners/RegisterFakes.h"
#include "partners/TPartner.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace vesk::test {
namespace {

// Domestic register answers, keyed by the search text the lookup sends. Going by the comments
// beside the entries, Account's last argument marks the account closed. The extra "false" given to
// the first taxpayer under "22222222" is read back later as TaxListed being false.
const std::map<std::string, std::string> kRegisterAnswers = {
    // First account closed, second open: the first is stored, only the second listed.
    {"12345678",
     RegisterAnswer(Taxpayer("12345678", "Kavarna Lipa d.o.o.", "Dunajska cesta 1, 1000 Ljubljana",
                             Account("SI56 0201-0001-2345-678", "01", true)
                                 + Account("SI56 0310-0100-0000-123", "01", false)))},
    // Its only open account has the type 88.
    {"87654321", RegisterAnswer(Taxpayer("87654321", "Težave d.o.o.", "Cesta 2, 2000 Maribor",
                                         Account("SI56 0400-0000-0000-088", "88", false)))},
    // A closed account of type 88 does not count.
    {"11111111", RegisterAnswer(Taxpayer("11111111", "Zaprto d.o.o.", "Trg 3, 3000 Celje",
                                         Account("SI56 0400-0000-0000-111", "88", true)
                                             + Account("SI56 0400-0000-0000-112", "02", false)))},
    // Two hits and an address without a comma; no accounts at all.
    {"22222222", RegisterAnswer(Taxpayer("22222222", "Prvi s.p.", "Brez vejice 5", "", "false")
                                + Taxpayer("22222223", "Drugi s.p.", "Ulica 1, 9999", ""))},
};

// EU answers, keyed by the country code and number written together. The address is two lines: the
// street, then the postal code and the town, which the lookup splits as
// VatRegisterAnswersBecomeOnePartner shows.
const std::map<std::string, std::string> kVatAnswers = {
    {"DE123456789",
     VatAnswer("DE", "123456789", true, "Muster GmbH", "Musterstr. 1\n10115 BERLIN")},
    {"ATU12345678", VatAnswer("AT", "U12345678", true, "Beispiel AG", "Ring 2\n1010 WIEN")},
    {"SI99999999",
     VatAnswer("SI", "99999999", true, "DOLENJKA D.O.O.", "GLAVNI TRG 1\n8000 NOVO MESTO")},
};

class TRegisterLookupTest : public PartnerManagerFixture {
protected:
    // The fakes are static, so they live for the whole suite. The last argument is the answer for
    // numbers not in the table: an empty register answer, and a VAT answer marked not valid.
    // "99999999" and "DE000000000" rely on these fallbacks.
    static void SetUpTestSuite() {
        PartnerManagerFixture::SetUpTestSuite();
        register_ = std::make_unique<TRegisterFake>(TFursTestPki::Instance(), "/Iskalnik.asmx",
                                                    kRegisterAnswers, RegisterAnswer(""));
        vat_ = std::make_unique<TRegisterFake>(
            TFursTestPki::Instance(), "/taxation_customs/vies/services/checkVatService",
            kVatAnswers, VatAnswer("XX", "0", false, "---", "---"));
    }
    // The fakes are torn down before the base fixture, the reverse of setup order.
    static void TearDownTestSuite() {
        register_.reset();
        vat_.reset();
        PartnerManagerFixture::TearDownTestSuite();
    }
    // FailuresAreReported and CheckPartner switch the fakes to failure modes, so each test starts
    // from answer mode again. Clear empties the request logs, so every count and Requests()[0]
    // refer to this test's own calls.
    void SetUp() override {
        PartnerManagerFixture::SetUp();
        register_->SetMode(TRegisterFakeMode::Answer);
        vat_->SetMode(TRegisterFakeMode::Answer);
        register_->Clear();
        vat_->Clear();
    }

    // Every lookup is built from these settings. FailuresAreReported starts from them and changes
    // one field per case.
    TRegisterSettings Settings() const {
        TRegisterSettings settings;
        settings.CompanyRegisterUrl = register_->Url();
        settings.VatRegisterUrl = vat_->Url();
        settings.CaFile = TFursTestPki::Instance().CaFile();
        settings.TimeoutMs = 5000;
        return settings;
    }
    // A new lookup over the fixture's manager and tables, so no state carries over from a lookup
    // used earlier.
    TRegisterLookup Lookup() { return TRegisterLookup(*manager_, *tables_, Settings()); }

    // Shared by every test of the suite; created and destroyed by the static suite hooks.
    static inline std::unique_ptr<TRegisterFake> register_;
    static inline std::unique_ptr<TRegisterFake> vat_;
};

// The number's form decides the register, and what is sent to it.
TEST_F(TRegisterLookupTest, RoutingByTheNumbersForm) {
    // The cases show the routing rule. Eight digits, with an optional upper-case "SI" and
    // surrounding blanks, go to SLO as the bare digits. Anything else goes to EU, split after two
    // characters: "ATU12345678" sends "AT" and "U12345678". The lower-case "si" and the ten digits
    // of "0012345678" (sent as "00" and "12345678") also go to EU.
    const struct {
        const char* Number;
        const char* Service; // "SLO" or "EU"
        const char* Sent;    // search text, or country code + "|" + number
    } cases[] = {
        {"SI12345678", "SLO", "12345678"},     {"12345678", "SLO", "12345678"},
        {"  12345678 ", "SLO", "12345678"},    {"01234567", "SLO", "01234567"},
        {"si12345678", "EU", "si|12345678"},   {"DE123456789", "EU", "DE|123456789"},
        {"ATU12345678", "EU", "AT|U12345678"}, {"0012345678", "EU", "00|12345678"},
        {"1X2345", "EU", "1X|2345"},
    };
    auto lookup = Lookup();
    for (const auto& c : cases) {
        // Cleared on every pass, so the request checked below is the one for this number.
        register_->Clear();
        vat_->Clear();
        // A fresh capture per number, so each count of 1 sees only this look-up's log line.
        LogCapture log;
        (void)lookup.FindCompaniesByTaxNumber(c.Number);
        const bool slovenian = std::string(c.Service) == "SLO";
        ASSERT_EQ(register_->Requests().size(), slovenian ? 1u : 0u) << c.Number;
        ASSERT_EQ(vat_->Requests().size(), slovenian ? 0u : 1u) << c.Number;
        if (slovenian) {
            EXPECT_EQ(TRegisterFake::Element(register_->Requests()[0], "iskalni_niz"), c.Sent)
                << c.Number;
            EXPECT_EQ(log.Count("Kontrola davčne številke v registru SLO: "), 1) << c.Number;
        } else {
            // Holding the vector in a local keeps body valid even if Requests() returns a copy.
            const auto requests = vat_->Requests();
            const auto& body = requests[0];
            EXPECT_EQ(TRegisterFake::Element(body, "countryCode") + "|"
                          + TRegisterFake::Element(body, "vatNumber"),
                      c.Sent)
                << c.Number;
            EXPECT_EQ(log.Count("Kontrola davčne številke v registru EU: "), 1) << c.Number;
        }
    }
    register_->Clear();
    vat_->Clear();
    // A number that is only blanks is empty once trimmed: the lookup returns no partners and sends
    // nothing.
    EXPECT_TRUE(lookup.FindCompaniesByTaxNumber("   ").Partners.empty());
    EXPECT_TRUE(register_->Requests().empty() && vat_->Requests().empty())
        << "a blank number asks no one";
}

// Register entries become unsaved partners: address split at the comma, the postal code's
// row, accounts (closed ones only as the stored first account), the troubled-payer mark.
TEST_F(TRegisterLookupTest, CompanyRegisterAnswersBecomePartners) {
    auto lookup = Lookup();
    // The lookup does not set the town, so it stays whatever a new partner gets by default.
    const std::string defaultCity = manager_->New()->City;

    auto answer = lookup.SearchCompanyRegister("ds", "SI12345678");
    ASSERT_FALSE(answer.Failed()) << answer.Error;
    ASSERT_EQ(answer.Partners.size(), 1u);
    const TPartner& lipa = *answer.Partners[0];
    EXPECT_EQ(lipa.Id, 0) << "not saved";
    EXPECT_EQ(lipa.TaxId, "12345678");
    EXPECT_EQ(lipa.PartnerName, "Kavarna Lipa d.o.o.");
    EXPECT_EQ(lipa.SocialId, "512345678000");
    EXPECT_TRUE(lipa.TaxListed);
    EXPECT_EQ(lipa.Notes, "A");
    EXPECT_EQ(lipa.Address, "Dunajska cesta 1");
    EXPECT_EQ(lipa.Zip, "1000");
    // "1" is the row the fixture's postal table gives for 1000; no matching row gives "0", as with
    // the second search below.
    EXPECT_EQ(lipa.ZipId, "1");
    EXPECT_EQ(lipa.City, defaultCity) << "the town is left to the postal code row";
    // The stored account has its hyphens removed: "SI56 0201-0001-2345-678" becomes "SI56
    // 020100012345678". The extra list keeps hyphens and holds only open accounts other than the
    // first.
    EXPECT_EQ(lipa.BankAccount, "SI56 020100012345678")
        << "the first account, closed or not, without hyphens";
    EXPECT_EQ(lipa.ExtraBankAccounts, std::vector<std::string>{"SI56 0310-0100-0000-123"});
    EXPECT_FALSE(lipa.BadPayer);

    // An open account of type "88" marks a bad payer; a closed one of that type does not.
    const struct {
        const char* Number;
        bool BadPayer;
    } payers[] = {{"87654321", true}, {"11111111", false}};
    for (const auto& c : payers) {
        auto found = lookup.SearchCompanyRegister("DS", c.Number);
        ASSERT_EQ(found.Partners.size(), 1u) << c.Number;
        EXPECT_EQ(found.Partners[0]->BadPayer, c.BadPayer) << c.Number;
    }

    // Two taxpayers in one answer keep their order. "Brez vejice 5" has no comma, so there is no
    // street and no postal row. In "Ulica 1, 9999" nothing follows the postal code, and the test
    // expects no postal code at all.
    auto two = lookup.SearchCompanyRegister("DS", "22222222");
    ASSERT_EQ(two.Partners.size(), 2u);
    EXPECT_EQ(two.Partners[0]->PartnerName, "Prvi s.p.") << "answer order";
    EXPECT_EQ(two.Partners[0]->Address, "") << "no comma, no street";
    EXPECT_EQ(two.Partners[0]->ZipId, "0");
    EXPECT_FALSE(two.Partners[0]->TaxListed);
    EXPECT_EQ(two.Partners[1]->Zip, "") << "no blank after the comma, no postal code";
    EXPECT_TRUE(two.Partners[1]->BankAccount.empty());

    // The fallback answer has no taxpayers, so the search returns an empty list rather than a
    // failure.
    EXPECT_TRUE(lookup.SearchCompanyRegister("DS", "99999999").Partners.empty());
    EXPECT_FALSE(lookup.SearchCompanyRegister("DS", "99999999").Failed()) << "no hits is no error";
}

// The operator's text travels escaped; the kind "DS" strips every SI, other kinds do not.
TEST_F(TRegisterLookupTest, SearchTextIsEscaped) {
    // "NZ" keeps "Si" and escapes &, < and > for the XML body. "DS" removes "SI" in any letter
    // case and anywhere in the text, so "sI1234Si" is sent as "1234".
    auto lookup = Lookup();
    (void)lookup.SearchCompanyRegister("NZ", "Si & <Sinovi>");
    (void)lookup.SearchCompanyRegister("DS", "sI1234Si");
    const auto requests = register_->Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(TRegisterFake::Element(requests[0], "iskalni_niz"), "Si &amp; &lt;Sinovi&gt;");
    EXPECT_EQ(TRegisterFake::Element(requests[1], "iskalni_niz"), "1234");
    // The fake records the SOAP action header, quotes included, for the first request.
    EXPECT_EQ(register_->Actions()[0], "\"http://tempuri.org/Isci\"");
}

// The EU register's answer: one partner with the whole town name, or none for an invalid
// number.
TEST_F(TRegisterLookupTest, VatRegisterAnswersBecomeOnePartner) {
    auto lookup = Lookup();
    // The first address line becomes the street. The second is split at its first blank into
    // postal code and town, so a town of two words stays whole. TaxId keeps the country prefix.
    const struct {
        const char* Number;
        const char* TaxId;
        const char* Name;
        const char* Address;
        const char* Zip;
        const char* City;
    } cases[] = {
        {"DE123456789", "DE123456789", "Muster GmbH", "Musterstr. 1", "10115", "BERLIN"},
        {"ATU12345678", "ATU12345678", "Beispiel AG", "Ring 2", "1010", "WIEN"},
        {"SI99999999", "SI99999999", "DOLENJKA D.O.O.", "GLAVNI TRG 1", "8000", "NOVO MESTO"},
    };
    for (const auto& c : cases) {
        auto answer = lookup.CheckVatEu(c.Number);
        ASSERT_FALSE(answer.Failed()) << answer.Error;
        ASSERT_EQ(answer.Partners.size(), 1u) << c.Number;
        const auto& partner = *answer.Partners[0];
        EXPECT_EQ(partner.TaxId, c.TaxId);
        EXPECT_EQ(partner.PartnerName, c.Name);
        EXPECT_EQ(partner.Address, c.Address);
        EXPECT_EQ(partner.Zip, c.Zip);
        EXPECT_EQ(partner.City, c.City);
        EXPECT_TRUE(partner.TaxListed);
        EXPECT_EQ(partner.Id, 0);
    }
    // The fallback VAT answer is marked not valid, which gives no partner and is still not a
    // failure.
    const auto invalid = lookup.CheckVatEu("DE000000000");
    EXPECT_TRUE(invalid.Partners.empty());
    EXPECT_FALSE(invalid.Failed());
}

// Faults, broken answers, silence, refused connections and untrusted servers are failures
// with a reason, never an empty "nothing found".
TEST_F(TRegisterLookupTest, FailuresAreReported) {
    // Each case sets a fake mode, a change to the settings, or both, and names a text the error
    // must contain. Both a domestic and an EU number are tried, so both request paths must report
    // the failure.
    const struct {
        const char* Name;
        TRegisterFakeMode Mode;
        std::function<void(TRegisterSettings&)> Change;
        const char* Reason;
    } cases[] = {
        {"fault", TRegisterFakeMode::Fault, nullptr, "SOAP fault: MS_MAX_CONCURRENT_REQ"},
        {"not XML", TRegisterFakeMode::NotXml, nullptr, "is not a SOAP message"},
        {"slow", TRegisterFakeMode::Slow, [](TRegisterSettings& s) { s.TimeoutMs = 300; },
         "time-out"},
        {"closed port", TRegisterFakeMode::Answer,
         [](TRegisterSettings& s) {
             // Both registers point at a port from TFakeFurs on which nothing accepts connections.
             s.CompanyRegisterUrl = s.VatRegisterUrl =
                 "https://localhost:" + std::to_string(TFakeFurs::ClosedPort()) + "/x";
         },
         "failed"},
        {"untrusted certificate", TRegisterFakeMode::Answer,
         [](TRegisterSettings& s) { s.CaFile = "/etc/ssl/certs/ca-certificates.crt"; }, "failed"},
        {"plain HTTP", TRegisterFakeMode::Answer,
         [](TRegisterSettings& s) {
             // Plain http URLs must also end in a failure.
             s.CompanyRegisterUrl = "http://localhost:1/Iskalnik.asmx";
             s.VatRegisterUrl = "http://localhost:1/vies";
         },
         "failed"},
        {"no address", TRegisterFakeMode::Answer,
         [](TRegisterSettings& s) { s.CompanyRegisterUrl = s.VatRegisterUrl = ""; },
         "no service address"},
    };
    for (const auto& c : cases) {
        // Both fakes get the case's mode; SetUp puts them back to answer mode before the next
        // test.
        register_->SetMode(c.Mode);
        vat_->SetMode(c.Mode);
        auto settings = Settings();
        // A null Change keeps the fixture's settings unchanged.
        if (c.Change)
            c.Change(settings);
        // The settings are taken when the lookup is built, so each case needs its own lookup.
        TRegisterLookup lookup(*manager_, *tables_, settings);
        for (const char* number : {"12345678", "DE123456789"}) {
            const auto answer = lookup.FindCompaniesByTaxNumber(number);
            EXPECT_TRUE(answer.Failed()) << c.Name << " " << number;
            EXPECT_NE(answer.Error.find(c.Reason), std::string::npos)
                << c.Name << " " << number << ": " << answer.Error;
            EXPECT_TRUE(answer.Partners.empty());
        }
    }
}

// The registry check behind the document check: reasons for an unknown or troubled
// company, nothing for a good one, and a failed look-up logged and handed to the caller.
TEST_F(TRegisterLookupTest, CheckPartner) {
    auto lookup = Lookup();
    // Blanks inside the number are dropped before routing, so this reaches the domestic entry with
    // an open ordinary account, and no reasons are returned.
    EXPECT_TRUE(lookup.CheckPartner("SI 1234 5678").empty());
    EXPECT_EQ(
        lookup.CheckPartner("87654321"),
        std::vector<std::string>{"Preveri partnerja, v registru je označen kot težaven partner."});
    EXPECT_EQ(lookup.CheckPartner("99999999"),
              std::vector<std::string>{"Partnerja ni v registru DDV zavezancev"});
    EXPECT_EQ(lookup.CheckPartner("DE000000000"),
              std::vector<std::string>{"Partnerja ni v registru DDV zavezancev"})
        << "an invalid VAT number gives no partner";

    // From here on the domestic register answers with a fault.
    register_->SetMode(TRegisterFakeMode::Fault);
    LogCapture log;
    std::string error;
    // This overload returns no reasons on a failed look-up, hands the error text to the caller and
    // logs it once with a "(CheckPartner)" prefix.
    EXPECT_TRUE(lookup.CheckPartner("12345678", error).empty());
    EXPECT_EQ(error, "SOAP fault: MS_MAX_CONCURRENT_REQ");
    EXPECT_EQ(log.Count("(CheckPartner) SOAP fault: MS_MAX_CONCURRENT_REQ"), 1) << log.Text();
}

} // namespace
} // namespace vesk::test
