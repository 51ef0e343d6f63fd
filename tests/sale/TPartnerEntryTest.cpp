// The customer of a receipt by tax number, on the demo database with the company register
// answering from a loopback fake: local partners first, the register's companies saved,
// the editor's rules, and the partner made by hand coming back on an empty field.

#include "sale/TPartnerEntry.h"

#include "data/DbTestHelpers.h"
#include "fiscal/fakes/TFursTestPki.h"
#include "partners/PartnerFixtures.h"
#include "partners/RegisterFakes.h"
#include "partners/TPartner.h"
#include "partners/TRegisterLookup.h"
#include "sale/TPartnerEntryServices.h"

#include <gtest/gtest.h>

#include <map>

namespace vesk::test {
namespace {

const std::map<std::string, std::string> kRegister = {
    // A company the demo database does not know.
    {"87654321",
     RegisterAnswer(Taxpayer("87654321", "Nova Kavarna d.o.o.", "Cesta 2, 2000 Maribor", ""))},
    // The register gives the number in another form than typed; the stored partner
    // (Ana Kovačič s.p., SI66666660) is meant.
    {"66666660", RegisterAnswer(Taxpayer("SI66666660", "Ana Kovačič s.p.", "Pristaniška 4", ""))},
    // Another form again, and nobody stores it: the register's company is taken.
    {"13579246", RegisterAnswer(Taxpayer("SI13579246", "Druga Firma d.o.o.", "Trg 1, 1000", ""))},
};

class TPartnerEntryTest : public PartnerManagerFixture {
protected:
    static void SetUpTestSuite() {
        PartnerManagerFixture::SetUpTestSuite();
        register_ = std::make_unique<TRegisterFake>(TFursTestPki::Instance(), "/Iskalnik.asmx",
                                                    kRegister, RegisterAnswer(""));
    }
    static void TearDownTestSuite() {
        register_.reset();
        PartnerManagerFixture::TearDownTestSuite();
    }
    void SetUp() override {
        PartnerManagerFixture::SetUp();
        register_->SetMode(TRegisterFakeMode::Answer);
        register_->Clear();
        TRegisterSettings settings;
        settings.CompanyRegisterUrl = register_->Url();
        settings.CaFile = TFursTestPki::Instance().CaFile();
        settings.TimeoutMs = 5000;
        lookup_ = std::make_unique<TRegisterLookup>(*manager_, *tables_, settings);
        TPartnerEntryServices::TParts parts;
        parts.Partners = manager_;
        parts.Register = lookup_.get();
        parts.Tables = tables_;
        parts.Operator = [] { return std::string("blagajna"); };
        services_ = std::make_unique<TPartnerEntryServices>(std::move(parts));
        entry_ = std::make_unique<TPartnerEntry>(*services_);
    }
    void TearDown() override {
        entry_.reset();
        services_.reset();
        lookup_.reset();
        PartnerManagerFixture::TearDown();
    }
    int PartnerCount() { return std::stoi(Value("SELECT COUNT(*) FROM partners")); }

    static inline std::unique_ptr<TRegisterFake> register_;
    std::unique_ptr<TRegisterLookup> lookup_;
    std::unique_ptr<TPartnerEntryServices> services_;
    std::unique_ptr<TPartnerEntry> entry_;
};

// Who a typed number finds, and whether the register is asked and a partner stored.
TEST_F(TPartnerEntryTest, FindByTaxNumberTable) {
    const struct {
        const char* Typed;
        const char* Name; // nullptr: nobody found
        bool AsksRegister;
        bool SavesPartner;
    } cases[] = {
        {"SI12345679", "Kavarna Lipa d.o.o.", false, false},
        {"  SI44444443 ", "Vinska klet Žužemberk z.o.o.", false, false},
        {"SI 66666660", "Ana Kovačič s.p.", true, false},
        {"99999999", nullptr, true, false},
        {"13579246", "Druga Firma d.o.o.", true, true},
    };
    for (const auto& c : cases) {
        register_->Clear();
        const int before = PartnerCount();
        const auto partner = entry_->FindByTaxNumber(c.Typed);
        EXPECT_EQ(register_->Requests().size(), c.AsksRegister ? 1u : 0u) << c.Typed;
        EXPECT_EQ(PartnerCount(), before + (c.SavesPartner ? 1 : 0)) << c.Typed;
        if (!c.Name) {
            EXPECT_EQ(partner, nullptr) << c.Typed;
            continue;
        }
        ASSERT_NE(partner, nullptr) << c.Typed;
        EXPECT_EQ(partner->PartnerName, c.Name) << c.Typed;
        EXPECT_GT(partner->Id, 0) << c.Typed << ": the partner is a stored one";
    }
    // The register was asked without "SI" and blanks.
    register_->Clear();
    (void)entry_->FindByTaxNumber("SI 66666660");
    ASSERT_EQ(register_->Requests().size(), 1u);
    EXPECT_EQ(TRegisterFake::Element(register_->Requests()[0], "iskalni_niz"), "66666660");
}

// A company from the register is stored once, logged and written to the event log; the
// next look-up finds it locally.
TEST_F(TPartnerEntryTest, RegisterCompanyIsSavedAndLogged) {
    LogCapture log;
    const auto partner = entry_->FindByTaxNumber("87654321");
    ASSERT_NE(partner, nullptr);
    EXPECT_EQ(partner->PartnerName, "Nova Kavarna d.o.o.");
    ASSERT_GT(partner->Id, 10);
    EXPECT_EQ(entry_->LastPartnerId(), partner->Id);
    EXPECT_EQ(Value("SELECT NAME FROM partners WHERE TAX_ID = '87654321'"), "Nova Kavarna d.o.o.");
    const std::string line = "Saved partner to DB: 87654321. ID=" + std::to_string(partner->Id);
    EXPECT_EQ(log.Count(line), 1) << log.Text();
    EXPECT_EQ(log.Count("No local partner in DB for tax ID=\"87654321\""), 1);
    EXPECT_EQ(Value("SELECT CONCAT(EVENT_ID, '|', EVENT_TYPE, '|', APP_NAME, '|', `USER`) FROM log "
                    "WHERE NOTES = '"
                    + line + "'"),
              "3|1|VeskPOS|blagajna");

    register_->Clear();
    const auto again = entry_->FindByTaxNumber("87654321");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Id, partner->Id);
    EXPECT_TRUE(register_->Requests().empty()) << "found locally the second time";
}

// An unreachable register ends the entry with no partner and nothing stored.
TEST_F(TPartnerEntryTest, RegisterFaultFindsNobody) {
    register_->SetMode(TRegisterFakeMode::Fault);
    const int before = PartnerCount();
    EXPECT_EQ(entry_->FindByTaxNumber("24681357"), nullptr);
    EXPECT_EQ(PartnerCount(), before);
}

// An empty field gives the partner made by hand, else the default partner.
TEST_F(TPartnerEntryTest, EmptyFieldGivesLastOrDefaultPartner) {
    const auto fallback = entry_->FindByTaxNumber("   ");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->Id, 1) << "DEFAULT_PARTNER_ID of the demo database";

    // Made by hand without a tax number: only LastPartnerId can bring it back.
    const auto made = entry_->SaveEdited({"", "Gost brez davčne", "", "", ""});
    ASSERT_NE(made, nullptr);
    entry_->SetLastPartnerId(made->Id);
    const auto back = entry_->FindByTaxNumber("");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Id, made->Id);
    EXPECT_EQ(back->PartnerName, "Gost brez davčne");
}

// The editor keeps a known partner (saving only a changed name) and stores new ones.
TEST_F(TPartnerEntryTest, EditorSavesOnlyWhatChanged) {
    const int before = PartnerCount();
    // Every save is copied to the satellite databases: the copier sees each one.
    RecordingCopier copier;
    manager_->SetSatelliteCopier(&copier);

    const auto same = entry_->SaveEdited({"SI33333335", "Pekarna Čebelica s.p.", "SI", "", ""});
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->Id, 5);
    EXPECT_EQ(PartnerCount(), before);
    EXPECT_TRUE(copier.Copied.empty()) << "an unchanged partner is not saved";

    const auto renamed =
        entry_->SaveEdited({"SI33333335", "Pekarna Čebelica d.o.o.", "SI", "", ""});
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->Id, 5);
    EXPECT_EQ(Value("SELECT NAME FROM partners WHERE ID = 5"), "Pekarna Čebelica d.o.o.");
    EXPECT_EQ(copier.Copied, std::vector<int>{5});
    EXPECT_EQ(PartnerCount(), before);

    const auto created = entry_->SaveEdited({"SI10203040", "Nov Kupec", "SI", "", ""});
    ASSERT_NE(created, nullptr);
    EXPECT_GT(created->Id, 10);
    EXPECT_EQ(PartnerCount(), before + 1);
    EXPECT_EQ(Value("SELECT NAME FROM partners WHERE TAX_ID = 'SI10203040'"), "Nov Kupec");
    manager_->SetSatelliteCopier(nullptr);
}

// The "SI" tile: every "SI" out, one in front when down; twice leaves none.
TEST(TPartnerEntrySiTest, ToggleTable) {
    const struct {
        const char* Text;
        bool Down;
        const char* Expected;
    } cases[] = {
        {"12345678", true, "SI12345678"},
        {"SI12345678", false, "12345678"},
        {"SI12345678", true, "SI12345678"},
        {"12SI34SI", true, "SI1234"},
        {"", true, "SI"},
        {"", false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPartnerEntry::ToggleSi(c.Text, c.Down), c.Expected) << c.Text;
    EXPECT_EQ(TPartnerEntry::ToggleSi(TPartnerEntry::ToggleSi("12345678", true), false),
              "12345678");
}

} // namespace
} // namespace vesk::test
