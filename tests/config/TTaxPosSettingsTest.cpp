/*
 * Checks TTaxPosSettings in its text form and its block form. GetSettingsText writes key=value
 * lines with CRLF ends in a fixed order, and SetProperties reads such text back. UseSupplier fixes
 * the software supplier fields, so incoming text does not override them. ToBlock and Assign
 * convert to and from TTaxSettingsBlock, and the tests check that both round trips keep every
 * field.
 */
#include "config/TTaxPosSettings.h"

#include "config/TTaxSettingsBlock.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The supplier's tax number has no country prefix here; the text form adds SI to it.
const TSoftwareSupplier kSupplier{"12345678", "Programska hiša d.o.o.", "Cesta 1, 1000 Ljubljana"};

// Every text field gets a non-empty value, so any field that GetSettingsText drops or
// SetProperties fails to read shows up.
TTaxPosSettings FilledSettings() {
    TTaxPosSettings settings;
    settings.UseSupplier(kSupplier);
    settings.Active = true;
    settings.OznakaProstora = "PP1";
    settings.OznakaNaprave = "BL2";
    // Values are given in PoslovniProstor's member order; the final true is PremicniProstor,
    // written as 1.
    settings.PoslovniProstor = {
        "1234", "56", "7", "Šmartinska cesta", "12", "a", "Ljubljana", "Ljubljana", "1000", true};
    settings.CertSerial = "0A1B2C";
    return settings;
}

// The text lists the fields in the order the back office sends them, the supplier always the
// configured one with the country prefix.
TEST(TTaxPosSettingsTest, SettingsTextLayout) {
    auto settings = FilledSettings();
    // A supplier name set directly is replaced in the text by the one given to UseSupplier.
    settings.ProizvajalecNaziv = "From an old INI file";
    EXPECT_EQ(settings.GetSettingsText(), "Active=1\r\n"
                                          "OznakaProstora=PP1\r\n"
                                          "OznakaNaprave=BL2\r\n"
                                          "PoslovniProstor.StKatastrskeObcine=1234\r\n"
                                          "PoslovniProstor.StStavbe=56\r\n"
                                          "PoslovniProstor.StDelaStavbe=7\r\n"
                                          "PoslovniProstor.Ulica=Šmartinska cesta\r\n"
                                          "PoslovniProstor.HisnaStevilka=12\r\n"
                                          "PoslovniProstor.HisnaStevilkaDodatek=a\r\n"
                                          "PoslovniProstor.Naselje=Ljubljana\r\n"
                                          "PoslovniProstor.Posta=Ljubljana\r\n"
                                          "PoslovniProstor.PostnaStevilka=1000\r\n"
                                          "PoslovniProstor.PremicniProstor=1\r\n"
                                          "CertSerial=0A1B2C\r\n"
                                          "ProizvajalecDavSt=SI12345678\r\n"
                                          "ProizvajalecNaziv=Programska hiša d.o.o.\r\n"
                                          "ProizvajalecNaslov=Cesta 1, 1000 Ljubljana\r\n");
}

TEST(TTaxPosSettingsTest, TextRoundTripKeepsFieldsOutsideTheText) {
    const auto sent = FilledSettings();
    TTaxPosSettings received;
    received.UseSupplier(kSupplier);
    // These fields are not part of the text, so SetProperties must leave the values set here
    // alone.
    received.TaxMode = TTaxMode::tmVkr;
    received.UseTest = true;
    received.TimeOut = 2500;
    received.NumberingMode = TNumberingMode::nmOnlyId;
    received.CertPassphrase = "keeps";
    received.SetProperties(sent.GetSettingsText());

    EXPECT_TRUE(received.Active);
    EXPECT_EQ(received.OznakaProstora, "PP1");
    EXPECT_EQ(received.OznakaNaprave, "BL2");
    EXPECT_EQ(received.PoslovniProstor, sent.PoslovniProstor);
    EXPECT_EQ(received.CertSerial, "0A1B2C");
    // The text carries SI12345678, but the configured supplier wins, so the unprefixed number
    // stays.
    EXPECT_EQ(received.ProizvajalecDavSt, "12345678");
    EXPECT_EQ(received.TaxMode, TTaxMode::tmVkr);
    EXPECT_TRUE(received.UseTest);
    EXPECT_EQ(received.TimeOut, 2500u);
    EXPECT_EQ(received.NumberingMode, TNumberingMode::nmOnlyId);
    EXPECT_EQ(received.CertPassphrase, "keeps");
    EXPECT_EQ(received.GetSettingsText(), sent.GetSettingsText());
}

// A sender's text with other supplier data, odd letter case, LF line ends and missing lines.
TEST(TTaxPosSettingsTest, SetPropertiesReadsWhatIsThereAndTheConfiguredSupplier) {
    auto settings = FilledSettings();
    // Keys match in any letter case, the first of two matching lines wins, LF ends are accepted
    // and a line without an equals sign is skipped; fields with no line are emptied, as
    // OznakaNaprave and CertSerial show.
    settings.SetProperties("Active=1\n"
                           "oznakaprostora=PP9\n"
                           "PoslovniProstor.PremicniProstor=true\n"
                           "ProizvajalecDavSt=SI99999999\n"
                           "ProizvajalecNaziv=Someone else\n"
                           "OznakaProstora=second line loses\n"
                           "no equals sign here\n");
    EXPECT_TRUE(settings.Active);
    EXPECT_EQ(settings.OznakaProstora, "PP9");
    EXPECT_EQ(settings.OznakaNaprave, "") << "missing line";
    EXPECT_EQ(settings.PoslovniProstor.Ulica, "");
    EXPECT_FALSE(settings.PoslovniProstor.PremicniProstor) << "only \"1\" is true";
    EXPECT_EQ(settings.CertSerial, "");
    EXPECT_EQ(settings.ProizvajalecDavSt, "12345678");
    EXPECT_EQ(settings.ProizvajalecNaziv, "Programska hiša d.o.o.");
    EXPECT_EQ(settings.ProizvajalecNaslov, "Cesta 1, 1000 Ljubljana");

    // Only exactly 1 sets Active; every other text, a missing line included, clears it.
    for (const char* active : {"Active=0", "Active=2", "Active=", "Active=yes", ""}) {
        settings.Active = true;
        settings.SetProperties(active);
        EXPECT_FALSE(settings.Active) << active;
    }
}

TEST(TTaxPosSettingsTest, BlockRoundTrip) {
    auto settings = FilledSettings();
    settings.UseTest = true;
    settings.TimeOut = 1500;
    TTaxPosSettings copy;
    // Assigning from ToBlock must give back an equal block.
    copy.Assign(settings.ToBlock());
    EXPECT_EQ(copy.ToBlock(), settings.ToBlock());
    EXPECT_EQ(copy.PoslovniProstor, settings.PoslovniProstor);
    EXPECT_EQ(copy.TimeOut, 1500u);

    TTaxSettingsBlock block;
    // A negative TimeOut in the block is replaced by kDefaultTimeOut.
    block.TimeOut = -5;
    copy.Assign(block);
    EXPECT_EQ(copy.TimeOut, TTaxPosSettings::kDefaultTimeOut) << "a negative time-out";
}

// A tax number that already starts with SI is written unchanged, and an empty one gets no prefix
// at all.
TEST(TTaxPosSettingsTest, SupplierPrefixIsNotDoubled) {
    TTaxPosSettings settings;
    settings.UseSupplier({"SI12345678", "X", "Y"});
    EXPECT_NE(settings.GetSettingsText().find("ProizvajalecDavSt=SI12345678\r\n"),
              std::string::npos);
    settings.UseSupplier({});
    EXPECT_NE(settings.GetSettingsText().find("ProizvajalecDavSt=\r\n"), std::string::npos);
}

} // namespace
} // namespace vesk
