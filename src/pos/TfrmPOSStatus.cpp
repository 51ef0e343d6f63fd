// The sale screen's status actions, tools pop-ups and partner entry: the fiscal tile,
// resending unconfirmed invoices, the invoice-book mode, remote help, log-off and the
// customer of a receipt.

#include "documents/TDocument.h"
#include "log/Log.h"
#include "partners/TPartner.h"
#include "pos/ISalePrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmCustom.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosProgress.h"
#include "pos/TfrmPosTax.h"
#include "pos/TfrmTools.h"
#include "pos/Tr.h"
#include "sale/IPartnerEntryServices.h"
#include "sale/ISaleServices.h"
#include "sale/ISaleStatusServices.h"
#include "sale/TCustomerDisplay.h"
#include "sale/TFiscalStatusText.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace vesk {
namespace {

constexpr TColor kRed = 0x0000FF;    // BGR
constexpr TColor kYellow = 0x00FFFF; // BGR
constexpr int kBlinkMs = 800;

} // namespace

// Builds the four status tiles into `row`. The tools tile shows at once; the others stay hidden
// until SetPartnerEntry, SetStatusServices (through ToggleTax) or SetCustomTools. RunStatusDialog
// starts as a plain modal exec, so EnterPartner works before a test replaces it.
void TfrmPOS::AddStatusTiles(QHBoxLayout* row) {
    RunStatusDialog = [](QDialog& dialog) { return dialog.exec(); };
    partnerTile_ = AddTile(Tr("Vpis stranke"), "btnPartner", TThemeManager::kMarkerButton4);
    fiscalTile_ = AddTile(QStringLiteral("FURS"), "btnFiscal", TThemeManager::kMarkerButton2);
    toolsTile_ = AddTile(Tr("Orodja"), "btnTools", TThemeManager::kMarkerButton3);
    customToolsTile_ = AddTile(Tr("Pripomočki"), "btnCustomTools", TThemeManager::kMarkerButton3);
    for (TTouchTile* tile : {partnerTile_, fiscalTile_, toolsTile_, customToolsTile_}) {
        tile->setMinimumSize(96, 48);
        row->addWidget(tile);
    }
    // Each appears once what it needs is given.
    partnerTile_->hide();
    fiscalTile_->hide();
    customToolsTile_->hide();
    // The fiscal tile stays disabled until half a second after SetStatusServices finds fiscal
    // verification on.
    fiscalTile_->setEnabled(false);
    connect(partnerTile_, &TTouchTile::clicked, this, &TfrmPOS::EnterPartner);
    connect(fiscalTile_, &TTouchTile::clicked, this, &TfrmPOS::ShowFiscalStatus);
    connect(toolsTile_, &TTouchTile::clicked, this, &TfrmPOS::ShowTools);
    connect(customToolsTile_, &TTouchTile::clicked, this, &TfrmPOS::ShowCustomTools);

    // The tools pop-up is made here so that SetStatusServices can connect its signals; it is
    // parented to the screen.
    tools_ = new TfrmTools(this);
    blinkTimer_ = new QTimer(this);
    blinkTimer_->setInterval(kBlinkMs);
    // Each tick flips blinkRed_, so the tile alternates between red and the theme background.
    connect(blinkTimer_, &QTimer::timeout, this, [this] {
        blinkRed_ = !blinkRed_;
        fiscalTile_->SetColor(blinkRed_ ? kRed : Theme().BackgroundColor);
        fiscalTile_->update();
    });
}

void TfrmPOS::SetStatusServices(ISaleStatusServices& services) {
    status_ = &services;
    // UniqueConnection keeps a second call from connecting the pop-up's signals again, which would
    // run each tools action twice.
    connect(tools_, &TfrmTools::SendToFurs, this, &TfrmPOS::SendToFurs, Qt::UniqueConnection);
    connect(tools_, &TfrmTools::ToggleVkr, this, &TfrmPOS::ToggleVkr, Qt::UniqueConnection);
    connect(tools_, &TfrmTools::RemoteHelp, this, &TfrmPOS::RemoteHelp, Qt::UniqueConnection);
    // Shows or hides the fiscal tile and sets its colour from the new service before any echo is
    // made.
    ToggleTax(false);
    if (status_->FiscalActive()) {
        // The first echo runs from the event loop, not inside this call, and the tile is enabled
        // only then.
        QTimer::singleShot(500, this, [this] {
            fiscalTile_->setEnabled(true);
            CheckDavBlag();
        });
    }
}

void TfrmPOS::SetPartnerEntry(IPartnerEntryServices& services) {
    partnerEntry_ = &services;
    partnerTile_->show();
}

void TfrmPOS::SetCustomTools(const TCustomToolsContext& context) {
    // Replaces any earlier pop-up; on the first call customTools_ is null and the delete does
    // nothing.
    delete customTools_;
    customTools_ = new TfrmCustom(this, context);
    customToolsTile_->show();
}

void TfrmPOS::ShowTools() {
    TToolsPopupState state;
    state.PowerUser = user_.IsPowerUser || user_.IsAdministrator;
    state.HidePosStatus = settings_.HidePosStatus;
    state.FiscalEnabled = fiscalTile_->isEnabled();
    state.BookMode = status_ && status_->BookMode();
    // The pop-up opens at the tile's bottom-left corner, in screen coordinates; administrators get
    // the power-user tools too, and without services it shows normal registration.
    const QPoint at = toolsTile_->mapToGlobal(QPoint(0, toolsTile_->height()));
    tools_->Show(at.x(), at.y(), state);
}

void TfrmPOS::ShowCustomTools() {
    if (!customTools_)
        return;
    const QPoint at = customToolsTile_->mapToGlobal(QPoint(0, customToolsTile_->height()));
    customTools_->Show(at.x(), at.y());
}

void TfrmPOS::ToggleTax(bool blink) {
    if (blink) {
        // Starting from false makes the first tick paint the tile red.
        blinkRed_ = false;
        blinkTimer_->start();
        return;
    }
    blinkTimer_->stop();
    const bool active = status_ && status_->FiscalActive();
    // When not blinking, the tile shows only while fiscal verification is on. It is yellow in
    // invoice-book mode and otherwise takes the theme background.
    fiscalTile_->setVisible(active);
    const bool book = status_ && status_->BookMode();
    fiscalTile_->SetColor(book ? kYellow : Theme().BackgroundColor);
    fiscalTile_->update();
}

void TfrmPOS::CheckDavBlag() {
    // Without services, or with fiscal verification off, the tile is left as it is and nothing is
    // logged.
    if (!status_ || !status_->FiscalActive())
        return;
    std::string answer;
    const bool ok = status_->Echo(answer);
    if (!ok)
        LogMessage(3, "(CheckDavBlag) The fiscal service answered: " + answer);
    // A failed echo starts the blinking; a good one stops it and restores the tile's colour.
    ToggleTax(!ok);
}

void TfrmPOS::ShowFiscalStatus() {
    if (!status_)
        return;
    std::string answer;
    bool ok = false;
    {
        // The echo runs synchronously, so the wait cursor covers the time the service takes to
        // answer.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = status_->Echo(answer);
        QApplication::restoreOverrideCursor();
    }
    const std::string report =
        TFiscalStatusText::Report(status_->FiscalStatus(), ok, answer,
                                  [](const char* text) { return Tr(text).toStdString(); });
    ToggleTax(!ok);
    prompts_->Message(this, QString::fromStdString(report));
}

void TfrmPOS::SendToFurs() {
    if (!status_)
        return;
    const int count = status_->CountUnconfirmed();
    // A count of zero or below ends here with a message, and nothing is sent.
    if (count <= 0) {
        prompts_->Message(this, Tr("Hura!\r\rVeskPOS ni našel nepotrjenih računov in ni nič za "
                                   "poslati na davčne blagajne"));
        return;
    }
    if (!prompts_->Confirm(this, Tr("Želiš potrditi %1 računov?").arg(count)))
        return;
    TfrmPosProgress progress(this, Tr("Potrjevanje računov je v teku..."), false);
    progress.setModal(false);
    progress.show();
    const QString caption = Tr("Potrjevanje računov je v teku...");
    // The callback rewrites the progress caption for each invoice, e.g. "Račun 2 od 5".
    // processEvents lets the non-modal window repaint while the send holds the thread.
    const int registered = status_->SendUnconfirmed([&](int current, int total) {
        progress.TitleLabel()->setText(caption + QStringLiteral("\n")
                                       + Tr("Račun %1 od %2").arg(current).arg(total));
        QApplication::processEvents();
    });
    progress.close();
    // Compares the count the send returned with the count confirmed by the operator, e.g. "3 of 5
    // invoices confirmed".
    LogMessage(2, "(SendToFurs) " + std::to_string(registered) + " of " + std::to_string(count)
                      + " invoices confirmed");
}

void TfrmPOS::ToggleVkr() {
    if (!status_)
        return;
    const bool book = !status_->BookMode();
    // A failed store is only logged; the colour then follows whatever BookMode reports.
    if (!status_->SetBookMode(book))
        LogMessage(3, "(ToggleVkr) The mode is not stored in the workstation settings");
    ToggleTax(false);
}

void TfrmPOS::RemoteHelp() {
    if (!status_)
        return;
    if (!prompts_->Confirm(this, Tr("Oddaljena pomoč je pripomoček, preko katerega si deliš "
                                    "prikaz na zaslonu z operaterjem.\n\r\n\rŽeliš priklicati "
                                    "oddaljeno pomoč?")))
        return;
    // Started needs no message; the two failures without further detail share one.
    switch (status_->StartRemoteHelp()) {
    case TRemoteHelpOutcome::Started:
        return;
    case TRemoteHelpOutcome::ChecksumMismatch:
        prompts_->Message(this, Tr("Program za oddaljeno pomoč ni zagnan: ni tisti, ki je "
                                   "nastavljen (kontrolna vsota se ne ujema)."));
        return;
    case TRemoteHelpOutcome::NotConfigured:
        prompts_->Message(this, Tr("Oddaljena pomoč ni nastavljena."));
        return;
    case TRemoteHelpOutcome::NotAvailable:
    case TRemoteHelpOutcome::NotStarted:
        prompts_->Message(this, Tr("Oddaljene pomoči ni bilo moč zagnati."));
        return;
    }
}

void TfrmPOS::LogOff() {
    // Ignored while the action state does not allow logging off.
    if (!actions_.LogOff)
        return;
    // The counter hook runs only when the service wants counters at log-off and a hook is set, and
    // declining it keeps the operator in. The till-close readings that follow can also stop the
    // log-off.
    if (status_ && status_->CountersOnLogOff() && CounterEntry && !CounterEntry(this))
        return;
    if (!CountersBeforeLogOff())
        return;
    // Only after every check passes is the service told, the customer display blanked (its result
    // ignored) and the screen closed with accept.
    if (status_)
        status_->LoggedOff();
    (void)services_.ShowOnDisplay(TCustomerDisplay::Blank());
    accept();
}

void TfrmPOS::EnterPartner() {
    if (!partnerEntry_)
        return;
    TfrmPosTax pad(this, *partnerEntry_);
    // The pad runs its inner dialogs the same way as the screen, so a test's replacement reaches
    // them too.
    pad.RunDialog = RunStatusDialog;
    if (RunStatusDialog(pad) != QDialog::Accepted)
        return;
    TDocument& document = session_->Document().Document();
    // A found partner replaces the document's partner and the tile caption; otherwise the message
    // shows the tax number that was typed.
    if (const TPartner* partner = pad.Partner()) {
        document.Partner = partner->ToDocPartner();
        ShowDocPartner();
        return;
    }
    prompts_->Message(this, Tr("Ne najdem stranke z dav. št. ") + pad.TaxNo());
}

void TfrmPOS::ShowDocPartner() {
    const auto& partner = session_->Document().Document().Partner;
    // No partner, or an id of 0 or below, restores the default caption.
    if (!partner || partner->Id <= 0) {
        partnerTile_->setText(Tr("Vpis stranke"));
        return;
    }
    QString caption = QString::fromStdString(partner->PartnerName);
    // The tax id goes on a second line only when it is not empty.
    if (!partner->TaxId.empty())
        caption += QStringLiteral("\n") + QString::fromStdString(partner->TaxId);
    partnerTile_->setText(caption);
}

} // namespace vesk
