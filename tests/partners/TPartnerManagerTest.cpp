#include "partners/TPartnerManager.h"

#include "data/ExecQuery.h"
#include "data/TQuery.h"
#include "partners/PartnerFixtures.h"
#include "partners/TSmsSupportNotifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace vesk {
namespace {

std::vector<std::int64_t> Ids(TDataset* dataset) {
    std::vector<std::int64_t> ids;
    if (!dataset)
        return ids;
    for (dataset->First(); !dataset->Eof(); dataset->Next())
        ids.push_back(dataset->AsInt64("ID"));
    return ids;
}

// --- reading the demo partners (nothing here writes) ---------------------------------------

class TPartnerManagerReadTest : public test::PartnerManagerFixture {};

// Every field of a view row lands in its own field of the partner, the view's postal code,
// city and country included; texts with č/š/ž arrive intact through the cp1250 session.
TEST_F(TPartnerManagerReadTest, ViewRowMapsOntoEveryField) {
    auto partner = manager_->Load(2);
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->Id, 2);
    EXPECT_EQ(partner->PartnerParentId, 0);
    EXPECT_TRUE(partner->Active);
    EXPECT_EQ(partner->PartnerName, "Kavarna Lipa d.o.o.");
    EXPECT_EQ(partner->Email, "info@kavarna-lipa.si");
    EXPECT_TRUE(partner->Roles.empty());
    EXPECT_EQ(partner->TaxId, "SI12345679");
    EXPECT_TRUE(partner->TaxListed);
    EXPECT_EQ(partner->SocialId, "1234567000");
    EXPECT_EQ(partner->Zip, "1000");
    EXPECT_EQ(partner->ZipId, "1");
    EXPECT_EQ(partner->Tel1, "01 234 56 78");
    EXPECT_EQ(partner->Mobile, "041 234 567");
    EXPECT_EQ(partner->Web, "www.kavarna-lipa.si");
    EXPECT_EQ(partner->Address, "Čopova ulica 12");
    EXPECT_EQ(partner->City, "Ljubljana");
    EXPECT_EQ(partner->Country, "Slovenija");
    EXPECT_EQ(partner->CountryISO, "705");
    EXPECT_TRUE(partner->CountryEu);
    EXPECT_EQ(partner->CountryCode, "SI");
    EXPECT_EQ(partner->BankAccount, "SI27 0201 0001 2345 678");
    EXPECT_EQ(partner->BankBIC, "DEMOSI2X");
    EXPECT_EQ(partner->BankName, "Banka Ljubljana");
    EXPECT_EQ(partner->Chairman, "Žan Kovač");
    EXPECT_EQ(partner->UserOwner, "admin");
    EXPECT_EQ(partner->CommType, TPartnerCommType::pctEmail);
    EXPECT_FALSE(partner->EntryDate.IsZero());

    auto winery = manager_->Load(6);
    ASSERT_TRUE(winery);
    EXPECT_EQ(winery->Roles, (std::vector<std::string>{"Dobavitelj", "Proizvajalec"}));
    EXPECT_EQ(winery->City, "Žužemberk");
    EXPECT_EQ(winery->DefaultPaymentDelay, 30);
    EXPECT_EQ(winery->CommType, TPartnerCommType::pctEracun);

    EXPECT_FALSE(manager_->Load(999)) << "none for a missing id";
}

TEST_F(TPartnerManagerReadTest, LoadersFindTheirRow) {
    auto byTax = manager_->Load(std::string("SI22222227"));
    ASSERT_TRUE(byTax);
    EXPECT_EQ(byTax->Id, 4);
    auto byName = manager_->LoadByName("Pekarna Čebelica s.p.");
    ASSERT_TRUE(byName);
    EXPECT_EQ(byName->Id, 5);
    auto byEmail = manager_->LoadByEmail("ana@example.si");
    ASSERT_TRUE(byEmail);
    EXPECT_EQ(byEmail->Id, 9);
    auto bank = manager_->LoadBank();
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->Id, 3);
    EXPECT_FALSE(manager_->LoadAccountPartner()) << "no demo partner keeps the books";
    auto byDefault = manager_->LoadDefaultPartner();
    ASSERT_TRUE(byDefault);
    EXPECT_EQ(byDefault->Id, 1);

    // Accounts compare without blanks and hyphens; lower-case letters are dropped, so an
    // account typed in lower case finds nothing.
    auto byAccount = manager_->LoadTRR("SI27-0201-0001-2345-678");
    ASSERT_TRUE(byAccount);
    EXPECT_EQ(byAccount->Id, 2);
    EXPECT_FALSE(manager_->LoadTRR("si27 0201 0001 2345 678"));
}

// The company and the default partner count as used even without documents; a partner no
// document names does not.
TEST_F(TPartnerManagerReadTest, CheckIfUsed) {
    EXPECT_EQ(Value("SELECT COUNT(*) FROM doc_headers WHERE PARTNER_ID IN (2, 10)"), "1");
    EXPECT_TRUE(manager_->CheckIfUsed(1)) << "default partner";
    EXPECT_TRUE(manager_->CheckIfUsed(2)) << "the company";
    EXPECT_FALSE(manager_->CheckIfUsed(10));
    EXPECT_TRUE(Exec("UPDATE vars SET `VALUE` = '9' WHERE `VAR` = 'DEFAULT_PARTNER_ID'"));
    test::PartnerManagerFixture::TearDown();
    test::PartnerManagerFixture::SetUp();
    EXPECT_TRUE(manager_->CheckIfUsed(9));
    EXPECT_TRUE(Exec("UPDATE vars SET `VALUE` = '1' WHERE `VAR` = 'DEFAULT_PARTNER_ID'"));
}

TEST_F(TPartnerManagerReadTest, RolesAndCountries) {
    EXPECT_EQ(manager_->CustomerRole(), "Kupec");
    EXPECT_EQ(manager_->GetPartnerType("SUPPLIER"), "Dobavitelj");
    EXPECT_EQ(manager_->GetPartnerType("DRIVER"), "");
    EXPECT_EQ(manager_->GetPartnerTypes().size(), 6u);
    const auto codes = manager_->ViewCountriesISO();
    EXPECT_NE(std::find(codes.begin(), codes.end(), "HR"), codes.end());
    EXPECT_EQ(manager_->GetTotalPartners(), 10);
}

// Lists take columns only from the view's own list and bind every value: an unknown column
// gives no list at all, and a value that looks like SQL is only a value.
TEST_F(TPartnerManagerReadTest, ListsTakeStructuredConditions) {
    auto byName = manager_->View("NAME", "Čebel", false);
    EXPECT_EQ(Ids(byName.get()), (std::vector<std::int64_t>{5}));
    auto byId = manager_->View("ID", "1", false);
    EXPECT_EQ(Ids(byId.get()), (std::vector<std::int64_t>{1})) << "numbers compare whole";

    EXPECT_FALSE(manager_->View("NAME) OR (1=1", "x", false));
    EXPECT_FALSE(manager_->View({{"NAME; DROP TABLE partners", TListCompare::Equal, "x"}}));
    auto injected = manager_->View({{"NAME", TListCompare::Equal, "x\" OR \"1\"=\"1"}});
    ASSERT_TRUE(injected);
    EXPECT_EQ(injected->RowCount(), 0u);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners"), "10");

    auto suppliers = manager_->View({{"PARTNER_GROUP", TListCompare::Contains, "Dobavitelj"},
                                     {"CITY", TListCompare::Equal, "Žužemberk"}},
                                    TPartnerOrder::ByName);
    EXPECT_EQ(Ids(suppliers.get()), (std::vector<std::int64_t>{6}));

    auto group = manager_->ViewGroup("", "SUPPLIER", true, true, false, 0);
    EXPECT_EQ(Ids(group.get()), (std::vector<std::int64_t>{4, 5, 6, 7}));
    auto groupByName = manager_->ViewGroup("Čebel", "Dobavitelj", false, true, true, 1);
    EXPECT_EQ(Ids(groupByName.get()), (std::vector<std::int64_t>{5}));
    auto unknownCode = manager_->ViewGroup("", "NO_SUCH_CODE", true, true, false, 0);
    ASSERT_TRUE(unknownCode);
    EXPECT_EQ(unknownCode->RowCount(), 0u) << "an unknown role code matches nobody";

    auto search = manager_->View("Kovač", false);
    EXPECT_EQ(Ids(search.get()), (std::vector<std::int64_t>{2, 9})) << "any column";

    const auto all = manager_->GetEmailAll(true);
    EXPECT_NE(std::find(all.begin(), all.end(), "Kavarna Lipa d.o.o.=info@kavarna-lipa.si"),
              all.end());
    const auto janez = manager_->GetEmailAll(false, {{"NAME", TListCompare::Contains, "Janez"}});
    EXPECT_EQ(janez, (std::vector<std::string>{"janez.novak@example.si"}));
    EXPECT_TRUE(manager_->GetEmailAll(false, {{"bogus", TListCompare::Equal, "x"}}).empty());
}

// --- new partners and saving ----------------------------------------------------------------

class TPartnerSaveTest : public test::PartnerManagerFixture {};

TEST_F(TPartnerSaveTest, NewPartnerDefaults) {
    auto partner = manager_->New();
    EXPECT_EQ(partner->Id, 0);
    EXPECT_EQ(partner->Roles, (std::vector<std::string>{"Kupec"}));
    EXPECT_EQ(partner->ZipId, "1");
    EXPECT_EQ(partner->Zip, "0000");
    EXPECT_EQ(partner->CommType, TPartnerCommType::pctPaper);
    EXPECT_TRUE(partner->Active);
    EXPECT_FALSE(partner->TaxListed);
    EXPECT_EQ(partner->UserOwner, "blagajna");

    // The variable sets the communication type of new partners, but not of the country variant.
    EXPECT_TRUE(tables_->SetVariable("PARTNER_COMM_TYPE", std::string("3"), true));
    EXPECT_EQ(manager_->New()->CommType, TPartnerCommType::pctEracun);
    auto croatian = manager_->New("HR");
    EXPECT_EQ(croatian->CommType, TPartnerCommType::pctPaper);
    EXPECT_EQ(croatian->Country, "Hrvaška");
    EXPECT_EQ(croatian->CountryISO, "191");
    EXPECT_EQ(croatian->CountryCode, "HR");
    EXPECT_TRUE(croatian->CountryEu);
    EXPECT_EQ(croatian->Roles, (std::vector<std::string>{"Kupec"}));
    EXPECT_FALSE(manager_->SetCountry(*croatian, "XX"));
    EXPECT_EQ(croatian->CountryCode, "HR") << "unchanged for an unknown code";
    EXPECT_TRUE(tables_->SetVariable("PARTNER_COMM_TYPE", std::string("1"), true));
}

// Everything a save writes comes back from a load, letters č/š/ž included, and a second save
// of the loaded partner rewrites the same row.
TEST_F(TPartnerSaveTest, SaveLoadRoundTrip) {
    auto partner = manager_->New();
    partner->PartnerName = "Šivilja Žužek & Čop \"Pri Mostu\"";
    partner->IdExtraLink = "EXT-1";
    partner->PartnerParentId = 4;
    partner->Email = "sivilja@example.si";
    partner->Roles = {"Kupec", "Dobavitelj"};
    partner->TaxId = "SI99999999";
    partner->TaxListed = true;
    partner->SocialId = "7654321000";
    partner->ZipId = "7";
    partner->IdAccounting = "K-77";
    partner->Tel1 = "07 111 22 33";
    partner->Tel2 = "07 111 22 34";
    partner->Mobile = "040 999 888";
    partner->Fax = "07 111 22 35";
    partner->Web = "www.šivilja.si";
    partner->Address = "Cesta Žalskega tabora 3";
    partner->BankAccount = "SI56 0201 0001 2345 678";
    partner->BankBIC = "LJBASI2X";
    partner->AgentBIC = "AGNTSI2X";
    partner->BankName = "NLB";
    partner->Chairman = "Čedomir Šušteršič";
    partner->DefaultRebate = 5;
    partner->Discount1 = 1;
    partner->Discount2 = 2;
    partner->Discount3 = 3;
    partner->Discount4 = 4;
    partner->DefaultPaymentDelay = 15;
    partner->DeliveryAddress = "Skladišče, Ulica 1";
    partner->Param1 = "p1";
    partner->Param2 = "p2";
    partner->Param3 = "p3";
    partner->Param4 = "p4";
    partner->Param5 = "p5";
    partner->Param6 = "p6";
    partner->Notes = "Opomba: ščžŠČŽ";
    partner->CommType = TPartnerCommType::pctEmail;

    const int id = manager_->Save(*partner);
    ASSERT_GT(id, 10);
    EXPECT_EQ(partner->Id, id);
    EXPECT_EQ(Value("SELECT NAME FROM partners WHERE ID = " + std::to_string(id)),
              "Šivilja Žužek & Čop \"Pri Mostu\"")
        << "as another client reads it";
    EXPECT_EQ(Value("SELECT DATE_ENTRY FROM partners WHERE ID = " + std::to_string(id)),
              "2026-03-14 09:30:00");

    auto loaded = manager_->Load(id);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->PartnerName, partner->PartnerName);
    EXPECT_EQ(loaded->IdExtraLink, "EXT-1");
    EXPECT_EQ(loaded->PartnerParentId, 4);
    EXPECT_EQ(loaded->Roles, partner->Roles);
    EXPECT_EQ(loaded->TaxId, "SI99999999");
    EXPECT_TRUE(loaded->TaxListed);
    EXPECT_EQ(loaded->SocialId, "7654321000");
    EXPECT_EQ(loaded->ZipId, "7");
    EXPECT_EQ(loaded->Zip, "8360");
    EXPECT_EQ(loaded->City, "Žužemberk");
    EXPECT_EQ(loaded->IdAccounting, "K-77");
    EXPECT_EQ(loaded->Tel1, "07 111 22 33");
    EXPECT_EQ(loaded->Tel2, "07 111 22 34");
    EXPECT_EQ(loaded->Mobile, "040 999 888");
    EXPECT_EQ(loaded->Fax, "07 111 22 35");
    EXPECT_EQ(loaded->Web, "www.šivilja.si");
    EXPECT_EQ(loaded->Address, "Cesta Žalskega tabora 3");
    EXPECT_EQ(loaded->BankAccount, "SI56 0201 0001 2345 678");
    EXPECT_EQ(loaded->BankBIC, "LJBASI2X");
    EXPECT_EQ(loaded->AgentBIC, "AGNTSI2X");
    EXPECT_EQ(loaded->BankName, "NLB");
    EXPECT_EQ(loaded->Chairman, "Čedomir Šušteršič");
    EXPECT_EQ(loaded->DefaultRebate, 5.0f);
    EXPECT_EQ(loaded->Discount1, 1.0f);
    EXPECT_EQ(loaded->Discount2, 2.0f);
    EXPECT_EQ(loaded->Discount3, 3.0f);
    EXPECT_EQ(loaded->Discount4, 4.0f);
    EXPECT_EQ(loaded->DefaultPaymentDelay, 15);
    EXPECT_EQ(loaded->DeliveryAddress, "Skladišče, Ulica 1");
    EXPECT_EQ(loaded->Param1, "p1");
    EXPECT_EQ(loaded->Param6, "p6");
    EXPECT_EQ(loaded->Notes, "Opomba: ščžŠČŽ");
    EXPECT_EQ(loaded->UserOwner, "blagajna");
    EXPECT_EQ(loaded->EntryDate, partner->EntryDate);
    EXPECT_EQ(loaded->CommType, TPartnerCommType::pctEmail);

    loaded->PartnerName = "Šivilja Žužek d.o.o.";
    loaded->Active = false;
    EXPECT_EQ(manager_->Save(*loaded), id);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners WHERE NAME LIKE 'Šivilja%'"), "1");
    EXPECT_EQ(
        Value("SELECT CONCAT(NAME, '|', IS_ACTIVE) FROM partners WHERE ID = " + std::to_string(id)),
        "Šivilja Žužek d.o.o.|0");

    // The save is in the event log with the user.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM log WHERE `USER` = 'blagajna' AND EVENT_ID = 3 AND "
                    "APP_NAME = 'Vesk' AND NOTES = 'Shranjevanje partnerja 0: \"Šivilja Žužek & "
                    "Čop \\\"Pri Mostu\\\"\"'"),
              "1");
}

// Percent fields load as whole numbers and e-mail addresses lose their blanks.
TEST_F(TPartnerSaveTest, LoadRoundsPercentsAndTrimsEmail) {
    ASSERT_TRUE(Exec("INSERT INTO partners (ID, NAME, EMAIL, ZIP, DEF_REBATE, DISCOUNT_1, "
                     "DISCOUNT_2) VALUES (50, 'Odstotki', '  o@example.si ', 10, 12.6, 7.4, 0.5)"));
    auto partner = manager_->Load(50);
    ASSERT_TRUE(partner);
    EXPECT_EQ(partner->Email, "o@example.si");
    EXPECT_EQ(partner->DefaultRebate, 13.0f);
    EXPECT_EQ(partner->Discount1, 7.0f);
    EXPECT_EQ(partner->CountryCode, "HR");
    EXPECT_EQ(partner->City, "Zagreb");
    auto byEmail = manager_->LoadByEmail("o@example.si");
    ASSERT_TRUE(byEmail);
    EXPECT_EQ(byEmail->Id, 50);
    EXPECT_TRUE(Exec("DELETE FROM partners WHERE ID = 50"));
}

// The accounting role has one holder: the next partner to take it takes only that role from
// the previous holder, who keeps its other roles.
TEST_F(TPartnerSaveTest, AccountingRoleMovesAlone) {
    auto first = manager_->New();
    first->PartnerName = "Računovodstvo Prvo";
    first->Roles = {"Kupec", "Računovodstvo", "Dobavitelj"};
    const int firstId = manager_->Save(*first);
    ASSERT_GT(firstId, 0);
    auto holder = manager_->LoadAccountPartner();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Id, firstId);

    // The back office may write the list with blanks after the commas.
    ASSERT_TRUE(Exec("INSERT INTO partners (ID, NAME, ZIP, PARTNER_GROUP) VALUES (60, "
                     "'Računovodstvo Tretje', 1, 'Dobavitelj, Računovodstvo')"));

    auto second = manager_->New();
    second->PartnerName = "Računovodstvo Drugo";
    second->Roles = {"Računovodstvo"};
    const int secondId = manager_->Save(*second);
    ASSERT_GT(secondId, 0);

    holder = manager_->LoadAccountPartner();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Id, secondId);
    auto previous = manager_->Load(firstId);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->Roles, (std::vector<std::string>{"Kupec", "Dobavitelj"}));
    auto third = manager_->Load(60);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->Roles, (std::vector<std::string>{"Dobavitelj"}));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners WHERE FIND_IN_SET('Računovodstvo', "
                    "PARTNER_GROUP)"),
              "1");

    // Saving the holder again leaves it the holder.
    EXPECT_EQ(manager_->Save(*second), secondId);
    EXPECT_EQ(manager_->LoadAccountPartner()->Id, secondId);
}

// Follow-up work (the satellite copy) runs only after a stored save, with the stored id; a
// failed copy keeps the save and tells support.
TEST_F(TPartnerSaveTest, SatelliteCopyOnlyAfterAStoredSave) {
    test::RecordingCopier copier;
    test::RecordingNotifier notifier;
    manager_->SetSatelliteCopier(&copier);
    manager_->SetSupportNotifier(&notifier);

    auto partner = manager_->New();
    partner->PartnerName = "Satelit d.o.o.";
    const int id = manager_->Save(*partner);
    ASSERT_GT(id, 0);
    EXPECT_EQ(copier.Copied, (std::vector<int>{id}));
    EXPECT_TRUE(notifier.Messages.empty());

    copier.Fail = true;
    EXPECT_EQ(manager_->Save(*partner), id) << "a failed copy does not fail the save";
    ASSERT_EQ(notifier.Messages.size(), 1u);
    EXPECT_EQ(notifier.Messages[0], "Kavarna Lipa d.o.o.: Napaka pri prenosu partnerja v "
                                    "podrejeno okolje. PartnerId="
                                        + std::to_string(id));

    // A save the database refuses: no id, no copy, no message.
    copier.Copied.clear();
    copier.Fail = false;
    ASSERT_TRUE(Exec("CREATE TRIGGER t_refuse BEFORE INSERT ON partners FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    auto refused = manager_->New();
    refused->PartnerName = "Zavrnjen";
    EXPECT_EQ(manager_->Save(*refused), 0);
    EXPECT_EQ(refused->Id, 0);
    EXPECT_TRUE(copier.Copied.empty());
    EXPECT_EQ(notifier.Messages.size(), 1u);
    ASSERT_TRUE(Exec("DROP TRIGGER t_refuse"));

    EXPECT_TRUE(manager_->Delete(id));
    EXPECT_EQ(copier.Deleted, (std::vector<int>{id}));
    EXPECT_FALSE(manager_->Load(id));
}

// The production notifier queues the message for the support number, and nothing without one.
TEST_F(TPartnerSaveTest, SupportMessageIsQueuedForTheSupportNumber) {
    TSmsSupportNotifier notifier(*tables_, "+38640111222");
    EXPECT_TRUE(notifier.NotifySupport("Kavarna Lipa d.o.o.: Napaka pri prenosu"));
    EXPECT_EQ(Value("SELECT CONCAT(PHONE, '|', `TEXT`) FROM sms_outbox"),
              "+38640111222|Kavarna Lipa d.o.o.: Napaka pri prenosu");
    TSmsSupportNotifier withoutNumber(*tables_, "");
    EXPECT_FALSE(withoutNumber.NotifySupport("x"));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM sms_outbox"), "1");
}

// A failed save of the new holder leaves the accounting role with the old one.
TEST_F(TPartnerSaveTest, FailedSaveKeepsTheAccountingRoleWhereItWas) {
    auto first = manager_->New();
    first->PartnerName = "Knjigovodstvo";
    first->Roles = {"Računovodstvo"};
    const int firstId = manager_->Save(*first);
    ASSERT_GT(firstId, 0);
    ASSERT_TRUE(Exec("CREATE TRIGGER t_refuse BEFORE INSERT ON partners FOR EACH ROW "
                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    auto second = manager_->New();
    second->PartnerName = "Novo knjigovodstvo";
    second->Roles = {"Računovodstvo"};
    EXPECT_EQ(manager_->Save(*second), 0);
    ASSERT_TRUE(Exec("DROP TRIGGER t_refuse"));
    auto holder = manager_->LoadAccountPartner();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->Id, firstId);
}

// Two tills creating partners at the same moment on their own connections: every partner
// keeps a row of its own.
TEST_F(TPartnerSaveTest, TwoConnectionsCreatingPartnersKeepEveryRow) {
    const std::string before = Value("SELECT COUNT(*) FROM partners");
    constexpr int kEach = 25;
    auto till = [this](const std::string& prefix, std::vector<int>& ids) {
        TDbConnection connection(Database().Params());
        ASSERT_TRUE(connection.Connect());
        test::FixedClock clock;
        TTableManager tables(connection, clock);
        TPartnerManager manager(connection, tables, clock);
        for (int i = 0; i < kEach; ++i) {
            auto partner = manager.New();
            partner->PartnerName = prefix + std::to_string(i);
            ids.push_back(manager.Save(*partner));
        }
    };
    std::vector<int> idsA;
    std::vector<int> idsB;
    std::thread a(till, "Blagajna A ", std::ref(idsA));
    std::thread b(till, "Blagajna B ", std::ref(idsB));
    a.join();
    b.join();
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners WHERE NAME LIKE 'Blagajna A %'"),
              std::to_string(kEach));
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners WHERE NAME LIKE 'Blagajna B %'"),
              std::to_string(kEach));
    std::vector<int> all = idsA;
    all.insert(all.end(), idsB.begin(), idsB.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "no id given twice";
    EXPECT_GT(all.front(), 0);
}

// Import adds a missing postal code row and skips partners whose name exists.
TEST_F(TPartnerSaveTest, ImportAddsThePostalCodeAndSkipsKnownNames) {
    TPartner partner;
    partner.PartnerName = "Uvoženi partner";
    partner.Zip = "5000";
    partner.City = "Nova Gorica";
    partner.Country = "Slovenija";
    partner.CountryISO = "705";
    EXPECT_EQ(manager_->Import(partner), 0);
    const std::string zipId = Value("SELECT ID FROM zip_codes WHERE ZIP = '5000'");
    EXPECT_NE(zipId, "<null>");
    EXPECT_EQ(Value("SELECT CONCAT(CITY, '|', COUNTRY_ID) FROM zip_codes WHERE ZIP = '5000'"),
              "Nova Gorica|705");
    EXPECT_EQ(Value("SELECT ZIP FROM partners WHERE NAME = 'Uvoženi partner'"), zipId);

    TPartner again = partner;
    again.Id = 0;
    again.Notes = "second import";
    EXPECT_EQ(manager_->Import(again), 0);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM partners WHERE NAME = 'Uvoženi partner'"), "1");
    EXPECT_EQ(Value("SELECT COUNT(*) FROM zip_codes WHERE ZIP = '5000'"), "1");
}

// With the cache on, loads come from memory until the cache is flushed.
TEST_F(TPartnerSaveTest, CacheServesLoadsUntilFlushed) {
    manager_->SetCached(true);
    auto first = manager_->Load(8);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->PartnerName, "Janez Novak");
    ASSERT_TRUE(Exec("UPDATE partners SET NAME = 'Janez Novak ml.' WHERE ID = 8"));
    EXPECT_EQ(manager_->Load(8)->PartnerName, "Janez Novak");
    first->PartnerName = "changed by the caller";
    EXPECT_EQ(manager_->Load(8)->PartnerName, "Janez Novak") << "callers get copies";
    manager_->FlushCache();
    EXPECT_EQ(manager_->Load(8)->PartnerName, "Janez Novak ml.");
    ASSERT_TRUE(Exec("UPDATE partners SET NAME = 'Janez Novak' WHERE ID = 8"));
}

} // namespace
} // namespace vesk
