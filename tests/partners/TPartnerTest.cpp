/*
 * Checks TPartner's value rules and TPartnerManager's static bank and location helpers, without a
 * database. Most tests are table-driven: each case builds a fresh partner, sets only the fields
 * under test, compares one returned value, and streams the case name into the failure message so a
 * failing row can be identified.
 */
#include "partners/TPartner.h"

#include "partners/TPartnerManager.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The mobile number wins only when asked; blanks around a number do not count as a number.
TEST(TPartnerTest, FirstPhoneFollowsTheOrderAndSkipsBlanks) {
    struct Case {
        const char* Name;
        std::string Tel1, Tel2, Mobile;
        bool MobileFirst;
        std::string Expected;
    };
    const Case cases[] = {
        {"tel1 first", "01 111", "02 222", "041 333", false, "01 111"},
        {"mobile asked first", "01 111", "02 222", "041 333", true, "041 333"},
        {"blank tel1 skipped", "   ", " 02 222 ", "041 333", false, "02 222"},
        {"mobile last resort", "", "", " 041 333", false, "041 333"},
        {"mobile first but empty", "01 111", "", "  ", true, "01 111"},
        {"nothing", "", " ", "", true, ""},
    };
    // A new TPartner for each case keeps phone values from one row from leaking into the next.
    for (const auto& c : cases) {
        TPartner partner;
        partner.Tel1 = c.Tel1;
        partner.Tel2 = c.Tel2;
        partner.Mobile = c.Mobile;
        // In "blank tel1 skipped", Tel1 holds only spaces and counts as empty. Tel2 " 02 222 "
        // comes back as "02 222", so the chosen number is returned trimmed.
        EXPECT_EQ(partner.GetFirstPhone(c.MobileFirst), c.Expected) << c.Name;
    }
}

TEST(TPartnerTest, RolesTextRoundTripAndFullAddress) {
    TPartner partner;
    // Splits on commas, trims each part and drops empty parts, so ",," and the trailing space
    // yield no extra roles. RolesText then joins with a bare comma.
    partner.SetRolesText("Dobavitelj, Proizvajalec,,Kupec ");
    EXPECT_EQ(partner.Roles, (std::vector<std::string>{"Dobavitelj", "Proizvajalec", "Kupec"}));
    EXPECT_EQ(partner.RolesText(), "Dobavitelj,Proizvajalec,Kupec");
    EXPECT_TRUE(partner.HasRole("Kupec"));
    // HasRole matches whole role names only, so a prefix such as "Kup" is not a role.
    EXPECT_FALSE(partner.HasRole("Kup"));
    EXPECT_FALSE(partner.HasRole(""));
    partner.SetRolesText("");
    EXPECT_TRUE(partner.Roles.empty());

    partner.Address = "Čopova ulica 12";
    partner.City = "Ljubljana";
    partner.Country = "Slovenija";
    EXPECT_EQ(partner.FullAddress(), "Čopova ulica 12, Ljubljana, Slovenija");
}

// A clone shares nothing with its original: changing the lists of one leaves the other alone.
TEST(TPartnerTest, CloneIsIndependentAndDocumentCopyCarriesThePrintedFields) {
    TPartner partner;
    partner.Id = 7;
    partner.PartnerName = "Žan";
    partner.Roles = {"Kupec"};
    partner.ExtraBankAccounts = {"SI56 1"};
    partner.Zip = "1000";
    partner.City = "Ljubljana";
    partner.TaxId = "SI123";
    partner.BankAccount = "SI56 0201";
    // The clone is reached through a pointer. The changes below go through it only, so the
    // original's lists and name must stay as they were.
    auto clone = partner.Clone();
    clone->Roles.push_back("Banka");
    clone->ExtraBankAccounts.clear();
    clone->PartnerName = "Other";
    EXPECT_EQ(partner.Roles.size(), 1u);
    EXPECT_EQ(partner.ExtraBankAccounts.size(), 1u);
    EXPECT_EQ(partner.PartnerName, "Žan");
    // A default-constructed partner starts with paper as its communication type.
    EXPECT_EQ(TPartner().CommType, TPartnerCommType::pctPaper);

    const TDocPartner doc = partner.ToDocPartner();
    EXPECT_EQ(doc.Id, 7);
    EXPECT_EQ(doc.PartnerName, "Žan");
    EXPECT_EQ(doc.Zip, "1000");
    EXPECT_EQ(doc.City, "Ljubljana");
    EXPECT_EQ(doc.TaxId, "SI123");
    EXPECT_EQ(doc.BankAccount, "SI56 0201");
}

TEST(TPartnerBankTest, BicFromTheBankCodeOfTheAccount) {
    struct Case {
        const char* Account;
        const char* Bic;
    };
    const Case cases[] = {
        {"SI56 0201 0001 2345 678", "LJBASI2X"},
        {"SI56-0201-0001-2345-678", "LJBASI2X"},
        {"SI56 2900 0005 5555 555", "BACXSI22"},
        {"SI56 1910 0000 1234 567", "SZKBSI2X"},
        {"SI56 9999 0000 1234 567", ""},         // unknown bank code
        {"si56 0201 0001 2345 678", "BSLJSI2X"}, // lower case dropped: "01" is read
        {"", ""},
        {"SI5", ""},
    };
    // The spaced and dashed forms of one account give the same BIC, so separators do not matter.
    // Text shorter than a full account, as in "SI5", gives an empty BIC.
    for (const auto& c : cases)
        EXPECT_EQ(TPartnerManager::GetBankBic(c.Account), c.Bic) << c.Account;
    EXPECT_EQ(TPartnerManager::GetBankName("LJBASI2XXXX"), "NOVA LJUBLJANSKA BANKA D.D.");
    EXPECT_EQ(TPartnerManager::GetBankName("LJBASI2X"), "") << "only the full BIC";
    // Keeps digits and capital letters and drops everything else: lower-case "si", the spaces, the
    // dash and the final "c" disappear, leaving "560201AB".
    EXPECT_EQ(TPartnerManager::NormalizeAccount("si56 0201-AB c"), "560201AB");
}

TEST(TPartnerBankTest, LocationSeenFromTheOwnCountry) {
    TPartner partner;
    // A partner with no CountryISO counts as being in the own country.
    EXPECT_EQ(TPartnerManager::GetPartnerLocation(partner, "705"), TPartnerLocation::plSameCountry);
    partner.CountryISO = "705";
    EXPECT_EQ(TPartnerManager::GetPartnerLocation(partner, "705"), TPartnerLocation::plSameCountry);
    partner.CountryISO = "040";
    partner.CountryEu = true;
    // A different country marked EU is Europe. A different country not marked EU, as below, is
    // world.
    EXPECT_EQ(TPartnerManager::GetPartnerLocation(partner, "705"), TPartnerLocation::plEurope);
    partner.CountryISO = "688";
    partner.CountryEu = false;
    EXPECT_EQ(TPartnerManager::GetPartnerLocation(partner, "705"), TPartnerLocation::plWorld);
}

} // namespace
} // namespace vesk
