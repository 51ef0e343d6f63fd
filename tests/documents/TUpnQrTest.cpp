/*
 * Checks the UPN QR text built from a document and company settings: the fields in their fixed
 * order, the cleaning and cutting of names and addresses, the amount in cents, the choice of
 * account and reference, and the control field with padding that brings the whole text to 411
 * characters. The fixture prepares a partly paid document whose partner texts need cleaning, and
 * most tests split the result into lines and compare them by index.
 */
#include "documents/TUpnQr.h"

#include "data/TUtf8Text.h"
#include "documents/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vesk {
namespace {

// Splits on line feeds and always keeps the last piece, so n line feeds give n + 1 lines and a
// trailing line feed gives an empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    lines.push_back(text.substr(start));
    return lines;
}

class TUpnQrTest : public ::testing::Test {
protected:
    // Type 1, year 2024 and id 42 give the document number 2024-01-00042 that appears in the
    // purpose and reference fields; 123.45 total with 23.45 paid leaves 100.00 to pay.
    void SetUp() override {
        document_ = test::MakeDocument(1, {}, {});
        document_->BusinessYear = "2024";
        document_->SetDocId(42);
        document_->ValueRetailWithTax = Money(123, 4500);
        document_->ValuePayed = Money(23, 4500);
        document_->DateExpire = TDateTime::FromDate(2024, 4, 15);
        TDocPartner partner;
        // The CR LF pair, the capital letters with carons, the quotes and the blanks around the
        // city each exercise one cleaning rule.
        partner.PartnerName = "Čevljarstvo Čuk\r\nd.o.o.";
        partner.Address = "Pot na \"Grič\" 5";
        partner.Zip = "1000";
        partner.City = " Ljubljana ";
        document_->Partner = partner;
        settings_.Company.PartnerName = "Trgovina Žabnik s.p.";
        settings_.Company.Address = "O'Rourkova ulica 1";
        settings_.Company.Zip = "2000";
        settings_.Company.City = "Maribor";
        settings_.Company.BankAccount = "0201 0001 2345 678";
    }

    std::unique_ptr<TDocument> document_;
    TUpnQr::TSettings settings_;
};

TEST_F(TUpnQrTest, FieldsInTheStandardOrder) {
    const std::string code = TUpnQr::Build(*document_, settings_);
    const auto lines = Lines(code);
    ASSERT_EQ(lines.size(), 21u) << "19 fields, the control field, the padding";
    EXPECT_EQ(lines[0], "UPNQR");
    // Indexes 1 to 4, 9 and 10 hold fields left empty for this document.
    for (int empty : {1, 2, 3, 4, 9, 10}) {
        EXPECT_EQ(lines[empty], "") << "field " << empty + 1;
    }
    EXPECT_EQ(lines[5], "Cevljarstvo Cuk d.o.o.") << "line feed removed, CR made a blank";
    EXPECT_EQ(lines[6], "Pot na Grič 5") << "quotes removed, small č kept";
    EXPECT_EQ(lines[7], "1000 Ljubljana");
    // 100.00 is 10000 cents, zero-padded to eleven digits.
    EXPECT_EQ(lines[8], "00000010000") << "123.45 less 23.45 paid, in cents";
    EXPECT_EQ(lines[11], "OTHR");
    EXPECT_EQ(lines[12], "2024-01-00042");
    EXPECT_EQ(lines[13], "15.04.2024");
    // The company account loses its spaces and gets the SI56 prefix it lacks.
    EXPECT_EQ(lines[14], "SI56020100012345678");
    // Without other settings the reference is the SI00 model over the document number.
    EXPECT_EQ(lines[15], "SI002024-01-00042");
    EXPECT_EQ(lines[16], "Trgovina Zabnik s.p.");
    EXPECT_EQ(lines[17], "ORourkova ulica 1") << "apostrophe removed";
    EXPECT_EQ(lines[18], "2000 Maribor");
}

TEST_F(TUpnQrTest, ControlFieldCountsTheTextBeforeItAndTheWholeIs411Characters) {
    const std::string code = TUpnQr::Build(*document_, settings_);
    // Length counts UTF-8 characters, so the kept č in the payer address counts once though it
    // takes two bytes.
    EXPECT_EQ(TUtf8Text::Length(code), 411u);
    const auto lines = Lines(code);
    std::size_t before = 0;
    // Each of the 19 fields counts together with its line feed.
    for (std::size_t i = 0; i < 19; ++i) {
        before += TUtf8Text::Length(lines[i]) + 1;
    }
    EXPECT_EQ(lines[19], std::to_string(before)) << "three digits of the length so far";
    // The padding fills what is left after the three-digit control value and its line feed, so 411
    // = before + 4 + padding length.
    EXPECT_EQ(lines[20], std::string(411 - before - 4, ' '));
}

TEST_F(TUpnQrTest, ControlFieldIsPaddedToThreeDigits) {
    // Short fields everywhere: the first nineteen fields take fewer than 100 characters.
    document_->Partner.reset();
    // Default settings, no partner and a two-digit year shorten every field.
    settings_ = {};
    document_->BusinessYear = "24";
    const std::string code = TUpnQr::Build(*document_, settings_);
    const auto lines = Lines(code);
    std::size_t before = 0;
    for (std::size_t i = 0; i < 19; ++i) {
        before += lines[i].size() + 1;
    }
    ASSERT_LT(before, 100u);
    // A sum below 100 is written with a leading zero to keep three digits.
    EXPECT_EQ(lines[19], "0" + std::to_string(before));
    EXPECT_EQ(lines[5], "") << "no partner, no payer";
    EXPECT_EQ(lines[7], "");
    EXPECT_EQ(code.size(), 411u);
}

TEST_F(TUpnQrTest, LongTextsAreCutToTheFieldWidth) {
    document_->Partner->PartnerName = std::string(40, 'x') + "Ž";
    document_->Partner->Address = "  " + std::string(30, 'y') + "ččččč";
    settings_.Company.PartnerName = std::string(50, 'z');
    const auto lines = Lines(TUpnQr::Build(*document_, settings_));
    // The name is cut to 33 characters, so the Ž past that position never appears.
    EXPECT_EQ(lines[5], std::string(33, 'x'));
    // Leading blanks are removed before the cut: 30 y plus 3 of the 5 č make 33 characters.
    EXPECT_EQ(lines[6], std::string(30, 'y') + "ččč") << "33 characters, not bytes";
    EXPECT_EQ(lines[16], std::string(33, 'z'));
}

TEST_F(TUpnQrTest, RecipientAccountAndReferenceChoices) {
    // A CUSTOM_IBAN parameter on the document replaces the company account, and its spaces are
    // removed.
    document_->AddParam("CUSTOM_IBAN", "SI56 1910 0001 0297 574");
    // PANTHEON switches the reference to the Pantheon form of SI00, and the purpose code replaces
    // the default OTHR.
    settings_.CallType = "PANTHEON";
    settings_.PurposeCode = "GDSV";
    auto lines = Lines(TUpnQr::Build(*document_, settings_));
    EXPECT_EQ(lines[14], "SI56191000010297574");
    EXPECT_EQ(lines[15], "SI0024-001-000042");
    EXPECT_EQ(lines[11], "GDSV");

    // An empty CUSTOM_IBAN value falls back to the company account.
    document_->AddParam("CUSTOM_IBAN", "");
    settings_.Company.BankAccount = "SI56 0201 0001 2345 678";
    lines = Lines(TUpnQr::Build(*document_, settings_));
    EXPECT_EQ(lines[14], "SI56020100012345678") << "an IBAN gets no second prefix";
}

TEST(TUpnQrAmountTest, AmountFieldKeepsElevenDigits) {
    EXPECT_EQ(TUpnQr::AmountField(0), "00000000000");
    EXPECT_EQ(TUpnQr::AmountField(12345678901), "12345678901");
    // Only the lowest eleven digits are kept: 9912345678901 loses its leading 99.
    EXPECT_EQ(TUpnQr::AmountField(9912345678901), "12345678901") << "the last 11 stay";
}

TEST(TUpnQrAmountTest, CentsRoundTiesToEven) {
    auto document = test::MakeDocument(1, {}, {});
    const TUpnQr::TSettings settings;
    document->ValueRetailWithTax = Money(10, 50); // 10.0050
    auto lines = Lines(TUpnQr::Build(*document, settings));
    // 10.0050 is 1000.5 cents, a tie, rounded to the even 1000.
    EXPECT_EQ(lines[8], "00000001000");
    document->ValueRetailWithTax = Money(10, 150); // 10.0150
    lines = Lines(TUpnQr::Build(*document, settings));
    // 10.0150 is 1001.5 cents, rounded up to the even 1002.
    EXPECT_EQ(lines[8], "00000001002");
}

} // namespace
} // namespace vesk
