// The sale screen's status actions on the demo database: resending ("Hura!" when there is
// nothing), the fiscal tile blinking and its report, the invoice-book toggle, log-off with
// the counters, remote help refused on a checksum mismatch, and the customer by tax number.

#include "SaleScreenFixture.h"
#include "documents/TDocument.h"
#include "partners/TPartnerManager.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosTax.h"
#include "pos/TfrmTools.h"
#include "sale/ISaleStatusServices.h"
#include "sale/TPartnerEntryServices.h"

#include <QLineEdit>
#include <QTimer>

namespace vesk {
namespace {

/// The till's status as a script: what the screen asked is kept.
class TScriptedStatus : public ISaleStatusServices {
public:
    bool FiscalActive() override { return Active; }
    bool Echo(std::string& answer) override {
        ++Echoes;
        answer = EchoAnswer;
        return EchoAnswer == "OK";
    }
    TFiscalStatus FiscalStatus() override { return Status; }
    int CountUnconfirmed() override { return Unconfirmed; }
    int SendUnconfirmed(const TProgress& progress) override {
        ++Sends;
        for (int i = 1; i <= Unconfirmed; ++i)
            progress(i, Unconfirmed);
        return Unconfirmed;
    }
    bool BookMode() override { return Book; }
    bool SetBookMode(bool book) override {
        Book = book;
        return true;
    }
    bool CountersOnLogOff() override { return Counters; }
    void LoggedOff() override { ++LogOffs; }
    TRemoteHelpOutcome StartRemoteHelp() override {
        ++RemoteHelps;
        return RemoteHelp;
    }

    bool Active = true;
    std::string EchoAnswer = "OK";
    TFiscalStatus Status{true, true, "PP1", "B1", "12345", std::nullopt};
    int Unconfirmed = 0;
    bool Book = false;
    bool Counters = false;
    TRemoteHelpOutcome RemoteHelp = TRemoteHelpOutcome::Started;
    int Echoes = 0;
    int Sends = 0;
    int LogOffs = 0;
    int RemoteHelps = 0;
};

class TfrmPOSStatusTest : public test::SaleScreenTest {
protected:
    std::unique_ptr<TfrmPOS> Screen() {
        auto screen = std::make_unique<TfrmPOS>(nullptr, *services_, settings_,
                                                TSaleOperator{QStringLiteral("Ana"), false, false},
                                                &prompts_);
        screen->SetStatusServices(status_);
        return screen;
    }
    TScriptedStatus status_;
};

// Nothing unconfirmed: only "Hura!", nothing sent. Some: asked first, then sent with the
// count in the question.
TEST_F(TfrmPOSStatusTest, SendToFurs) {
    auto screen = Screen();
    screen->SendToFurs();
    ASSERT_EQ(prompts_.Messages.size(), 1);
    EXPECT_TRUE(prompts_.Messages.front().startsWith(QStringLiteral("Hura!")));
    EXPECT_EQ(status_.Sends, 0);

    status_.Unconfirmed = 3;
    prompts_.Messages.clear();
    prompts_.ConfirmAnswer = false;
    screen->SendToFurs();
    EXPECT_EQ(prompts_.Messages, QStringList{QStringLiteral("Želiš potrditi 3 računov?")});
    EXPECT_EQ(status_.Sends, 0) << "refused: nothing sent";

    prompts_.ConfirmAnswer = true;
    screen->SendToFurs();
    EXPECT_EQ(status_.Sends, 1);
}

// A failing echo makes the tile blink red; the report says what was answered; a working
// one stops the blinking.
TEST_F(TfrmPOSStatusTest, FiscalTileBlinksAndReports) {
    auto screen = Screen();
    screen->show();
    EXPECT_TRUE(screen->FiscalTile()->isVisible());
    status_.EchoAnswer = "Napaka povezave";
    screen->CheckDavBlag();
    EXPECT_TRUE(screen->BlinkTimer()->isActive());
    EXPECT_EQ(screen->BlinkTimer()->interval(), 800);

    screen->ShowFiscalStatus();
    ASSERT_EQ(prompts_.Messages.size(), 1);
    const QString report = prompts_.Messages.front();
    EXPECT_TRUE(report.startsWith(QStringLiteral("Davčne blagajne ne delujejo.")))
        << report.toStdString();
    for (const char* part :
         {"Aktivno: 1", "Okolje: Testno", "Prostor: PP1", "Naprava: B1", "Certifikat: 12345",
          "Digitalno potrdilo poteče: Napaka pri branju datuma veljavnosti!",
          "Klic na FURS ni uspel: Napaka povezave"})
        EXPECT_TRUE(report.contains(QString::fromUtf8(part))) << part;

    status_.EchoAnswer = "OK";
    prompts_.Messages.clear();
    screen->ShowFiscalStatus();
    EXPECT_FALSE(screen->BlinkTimer()->isActive());
    EXPECT_TRUE(
        prompts_.Messages.front().startsWith(QStringLiteral("Davčne blagajne delujejo pravilno.")));
    EXPECT_TRUE(prompts_.Messages.front().endsWith(QStringLiteral("Klic na FURS je vrnil: OK")));

    status_.Active = false;
    screen->ToggleTax(false);
    EXPECT_FALSE(screen->FiscalTile()->isVisible()) << "no tile without fiscal verification";
}

// The tools pop-up switches to the invoice book and back; its tile says which way.
TEST_F(TfrmPOSStatusTest, InvoiceBookToggle) {
    auto screen = Screen();
    screen->show();
    screen->FiscalTile()->setEnabled(true);
    screen->ShowTools();
    auto* vkr = screen->ToolsPopup()->findChild<TTouchTile*>(QStringLiteral("btnToggleVkr"));
    ASSERT_TRUE(vkr->isEnabled());
    EXPECT_EQ(vkr->text(), QStringLiteral("Preklopi na VKR"));
    Tap(*screen->ToolsPopup(), "btnToggleVkr");
    EXPECT_TRUE(status_.Book);
    screen->ShowTools();
    EXPECT_EQ(vkr->text(), QStringLiteral("Preklopi na DB"));
    Tap(*screen->ToolsPopup(), "btnToggleVkr");
    EXPECT_FALSE(status_.Book);
}

// With counters required a cancelled counter entry keeps the operator logged in; a
// confirmed one logs off, writes the event and blanks the display.
TEST_F(TfrmPOSStatusTest, LogOffWithCounters) {
    auto screen = Screen();
    screen->show();
    status_.Counters = true;
    bool confirm = false;
    int asked = 0;
    screen->CounterEntry = [&](QWidget*) {
        ++asked;
        return confirm;
    };
    Tap(*screen, "btnLogOff");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(status_.LogOffs, 0);
    EXPECT_TRUE(screen->isVisible()) << "still logged in";

    confirm = true;
    services_->Display.clear();
    Tap(*screen, "btnLogOff");
    EXPECT_EQ(status_.LogOffs, 1);
    EXPECT_EQ(screen->result(), QDialog::Accepted);
    ASSERT_FALSE(services_->Display.empty());
    for (const auto& [name, value] : services_->Display.back())
        EXPECT_TRUE(value.empty()) << name << " blanked";
}

// Remote help asks first and tells the operator when the program was refused.
TEST_F(TfrmPOSStatusTest, RemoteHelpRefusedOnMismatch) {
    auto screen = Screen();
    prompts_.ConfirmAnswer = false;
    screen->RemoteHelp();
    EXPECT_EQ(status_.RemoteHelps, 0);
    prompts_.ConfirmAnswer = true;
    status_.RemoteHelp = TRemoteHelpOutcome::ChecksumMismatch;
    prompts_.Messages.clear();
    screen->RemoteHelp();
    EXPECT_EQ(status_.RemoteHelps, 1);
    ASSERT_EQ(prompts_.Messages.size(), 2);
    EXPECT_TRUE(prompts_.Messages[1].contains(QStringLiteral("kontrolna vsota")));
}

// "Vpis stranke": a found partner becomes the document's and names the tile; an unknown
// number is told.
TEST_F(TfrmPOSStatusTest, PartnerTileSetsTheDocumentsPartner) {
    TPartnerEntryServices::TParts parts;
    parts.Partners = root_->Partners();
    parts.Tables = tableManager_;
    parts.Documents = documents_;
    TPartnerEntryServices entry(std::move(parts));
    auto screen = Screen();
    screen->SetPartnerEntry(entry);
    QString typed = QStringLiteral("SI66666660");
    screen->RunStatusDialog = [&typed](QDialog& dialog) {
        auto* pad = qobject_cast<TfrmPosTax*>(&dialog);
        EXPECT_NE(pad, nullptr);
        pad->show();
        pad->TaxField()->setText(typed);
        pad->accept();
        return pad->result();
    };
    screen->EnterPartner();
    const auto& partner = screen->Session().Document().Document().Partner;
    ASSERT_TRUE(partner.has_value());
    EXPECT_EQ(partner->Id, 9);
    auto* tile = screen->findChild<TTouchTile*>(QStringLiteral("btnPartner"));
    EXPECT_TRUE(tile->text().startsWith(QStringLiteral("Ana Kovačič s.p.")));

    typed = QStringLiteral("SI00000000");
    screen->EnterPartner();
    EXPECT_EQ(partner->Id, 9) << "an unknown number keeps the partner";
    EXPECT_EQ(prompts_.Messages.back(), QStringLiteral("Ne najdem stranke z dav. št. SI00000000"));
}

} // namespace
} // namespace vesk
