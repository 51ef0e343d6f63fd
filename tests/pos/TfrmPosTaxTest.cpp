// The tax-number pad on the demo database: keypad and "SI", a stored partner found, the
// partner list, a partner made by hand coming back on OK, and "Opusti" dropping everything.

#include "pos/TfrmPosTax.h"

#include "SaleScreenFixture.h"
#include "partners/TPartner.h"
#include "partners/TPartnerManager.h"
#include "pos/TfrmPartners.h"
#include "pos/TfrmPosPartner.h"
#include "sale/TPartnerEntryServices.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace vesk {
namespace {

class TfrmPosTaxTest : public test::SaleScreenTest {
protected:
    void SetUp() override {
        SaleScreenTest::SetUp();
        TPartnerEntryServices::TParts parts;
        parts.Partners = root_->Partners();
        parts.Tables = tableManager_;
        parts.Documents = documents_;
        parts.Operator = [] { return std::string("blagajna"); };
        entry_ = std::make_unique<TPartnerEntryServices>(std::move(parts));
    }
    std::unique_ptr<TPartnerEntryServices> entry_;
};

// Digits from the keypad, "SI" toggled on and off, OK finds the stored partner.
TEST_F(TfrmPosTaxTest, KeypadSiAndStoredPartner) {
    TfrmPosTax pad(nullptr, *entry_);
    pad.show();
    EXPECT_EQ(pad.Title(), QStringLiteral("Vpiši davčno št."));
    for (const char* digit : {"1", "2", "3", "4", "5", "6", "7", "9"})
        TapCaption(pad, QString::fromLatin1(digit));
    Tap(pad, "btnSI");
    EXPECT_EQ(pad.TaxNo(), QStringLiteral("SI12345679"));
    Tap(pad, "btnSI");
    EXPECT_EQ(pad.TaxNo(), QStringLiteral("12345679"));
    Tap(pad, "btnSI");
    Tap(pad, "btnOk");
    EXPECT_EQ(pad.result(), QDialog::Accepted);
    ASSERT_NE(pad.Partner(), nullptr);
    EXPECT_EQ(pad.Partner()->Id, 2);
    EXPECT_EQ(pad.Partner()->PartnerName, "Kavarna Lipa d.o.o.");
}

// A number nobody knows (no register configured here) leaves no partner; "Opusti" empties
// the field and drops the partner.
TEST_F(TfrmPosTaxTest, UnknownNumberAndCancel) {
    TfrmPosTax pad(nullptr, *entry_, QStringLiteral("Vpis kupca"));
    pad.show();
    EXPECT_EQ(pad.Title(), QStringLiteral("Vpis kupca"));
    pad.TaxField()->setText(QStringLiteral("SI99999999"));
    Tap(pad, "btnOk");
    EXPECT_EQ(pad.result(), QDialog::Accepted);
    EXPECT_EQ(pad.Partner(), nullptr);

    TfrmPosTax other(nullptr, *entry_);
    other.show();
    other.TaxField()->setText(QStringLiteral("SI12345679"));
    Tap(other, "btnCancel");
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_TRUE(other.TaxNo().isEmpty());
    EXPECT_EQ(other.Partner(), nullptr);
}

// "Poišči partnerja" puts the chosen partner's tax number into the field.
TEST_F(TfrmPosTaxTest, PartnerListFillsTheField) {
    TfrmPosTax pad(nullptr, *entry_);
    pad.RunDialog = [](QDialog& dialog) {
        auto* list = qobject_cast<TfrmPartners*>(&dialog);
        EXPECT_NE(list, nullptr);
        EXPECT_EQ(list->Title(), QStringLiteral("Izberi partnerja"));
        // Typing narrows the list once its timer ran.
        list->show();
        QTest::keyClicks(list->List(), QStringLiteral("Lipa"));
        EXPECT_EQ(list->Filter(), QStringLiteral("Lipa"));
        list->ReadList();
        EXPECT_EQ(list->List()->count(), 1);
        list->accept();
        return list->result();
    };
    pad.show();
    Tap(pad, "btnFindPartner");
    EXPECT_EQ(pad.TaxNo(), QStringLiteral("SI12345679"));
}

// A partner made through "Ročni vnos" without a tax number is the pad's result: OK with
// the empty field brings back the partner just made, not the default one.
TEST_F(TfrmPosTaxTest, ManualEntryComesBack) {
    TfrmPosTax pad(nullptr, *entry_);
    pad.RunDialog = [](QDialog& dialog) {
        auto* editor = qobject_cast<TfrmPosPartner*>(&dialog);
        EXPECT_NE(editor, nullptr);
        EXPECT_EQ(editor->Title(), QStringLiteral("Urejanje stranke"));
        editor->NameField()->setText(QStringLiteral("Gost iz sobe 12"));
        editor->accept();
        return editor->result();
    };
    pad.show();
    Tap(pad, "btnManualEntry");
    EXPECT_EQ(pad.result(), QDialog::Accepted);
    ASSERT_NE(pad.Partner(), nullptr);
    EXPECT_EQ(pad.Partner()->PartnerName, "Gost iz sobe 12");
    EXPECT_GT(pad.Partner()->Id, 10);
    EXPECT_EQ(pad.LastPartnerId(), pad.Partner()->Id);
}

// The editor: a known tax number brings its name in; the countries are sorted by name.
TEST_F(TfrmPosTaxTest, EditorKnowsStoredTaxNumbers) {
    TfrmPosPartner editor(nullptr, *entry_, 0);
    editor.show();
    editor.TaxField()->setText(QStringLiteral("SI44444443"));
    editor.TaxNumberLeft();
    EXPECT_EQ(editor.NameField()->text(), QStringLiteral("Vinska klet Žužemberk z.o.o."));
    QStringList countries;
    for (int i = 0; i < editor.CountryBox()->count(); ++i)
        countries << editor.CountryBox()->itemText(i).toLower();
    ASSERT_GT(countries.size(), 1);
    QStringList sorted = countries;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(countries, sorted);
    editor.LoadZips();
    EXPECT_GT(editor.ZipBox()->count(), 0) << "postal codes of the chosen country";
}

} // namespace
} // namespace vesk
