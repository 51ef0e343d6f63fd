/*
 * Shows a non-modal 3×3 grid of tiles, each of which hides the pop-up and then emits one of the
 * class's signals. Show decides each tile's enabled state from the given state and from whether
 * its signal has a receiver, sets the VKR caption, places the pop-up and starts a single-shot
 * timer that hides it. hideEvent stops that timer, so a tile tap or any other hide cancels the
 * pending timeout.
 */
#include "pos/TfrmTools.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QGridLayout>
#include <QMetaMethod>
#include <QTimer>

namespace vesk {

TfrmTools::TfrmTools(QWidget* owner)
    : TfrmPosTemplate(owner, QString(), QStringLiteral("frmTools"))
    , grid_(new QGridLayout)
    , hideTimer_(new QTimer(this)) {
    setModal(false);
    grid_->setSpacing(8);
    Body()->addLayout(grid_);
    // Caption, object name and signal for each tile, in grid order: entry n goes to row n / 3,
    // column n % 3.
    const struct {
        const char* Caption;
        const char* Name;
        void (TfrmTools::*Signal)();
    } tiles[] = {
        {"Pošlji na FURS", "btnSendToFurs", &TfrmTools::SendToFurs},
        {"Oddaljena\npomoč", "btnRemoteHelp", &TfrmTools::RemoteHelp},
        {"Storno\ndokumenta", "btnStorno", &TfrmTools::Storno},
        {"Blagajniški\nzaključek", "btnDailyClose", &TfrmTools::DailyClose},
        {"Izdani\ndokumenti", "btnIssuedDocuments", &TfrmTools::IssuedDocuments},
        {"Preklopi na VKR", "btnToggleVkr", &TfrmTools::ToggleVkr},
        {"Ponovni\ntisk dok.", "btnReprint", &TfrmTools::Reprint},
        {"Nastavitve", "btnSettings", &TfrmTools::EditSettings},
        {"Uredi videz", "btnEditTheme", &TfrmTools::EditTheme},
    };
    int index = 0;
    for (const auto& tile : tiles) {
        AddTile(tile.Caption, tile.Name, tile.Signal, index / 3, index % 3);
        ++index;
    }
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(kHideAfterMs);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    resize(560, 340);
}

TTouchTile* TfrmTools::AddTile(const char* caption, const char* name, void (TfrmTools::*signal)(),
                               int row, int column) {
    auto* tile = MakeTile(Tr(caption), TThemeManager::kMarkerButton, this);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setMinimumSize(160, 90);
    grid_->addWidget(tile, row, column);
    connect(tile, &TTouchTile::clicked, this, [this, signal] {
        // Hidden first: the action may open a modal screen of its own.
        hide();
        // The signal is emitted through the stored member pointer, so one lambda serves all nine
        // tiles.
        emit(this->*signal)();
    });
    return tile;
}

bool TfrmTools::Handled(void (TfrmTools::*signal)()) const {
    // True as soon as at least one receiver is connected to the signal; Show uses this to disable
    // tiles nobody handles.
    return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void TfrmTools::Show(int x, int y, const TToolsPopupState& state) {
    const auto set = [this](const char* name, bool enabled) {
        if (auto* tile = findChild<TTouchTile*>(QString::fromLatin1(name)))
            tile->setEnabled(enabled);
    };
    set("btnSettings", state.PowerUser && Handled(&TfrmTools::EditSettings));
    set("btnIssuedDocuments",
        (!state.HidePosStatus || state.PowerUser) && Handled(&TfrmTools::IssuedDocuments));
    set("btnSendToFurs", state.FiscalEnabled && Handled(&TfrmTools::SendToFurs));
    set("btnToggleVkr", state.FiscalEnabled && Handled(&TfrmTools::ToggleVkr));
    set("btnRemoteHelp", Handled(&TfrmTools::RemoteHelp));
    set("btnStorno", Handled(&TfrmTools::Storno));
    set("btnDailyClose", Handled(&TfrmTools::DailyClose));
    set("btnReprint", Handled(&TfrmTools::Reprint));
    set("btnEditTheme", Handled(&TfrmTools::EditTheme));
    if (auto* vkr = findChild<TTouchTile*>(QStringLiteral("btnToggleVkr")))
        vkr->setText(state.BookMode ? Tr("Preklopi na DB") : Tr("Preklopi na VKR"));
    move(x, y);
    show();
    raise();
    // start() restarts an active timer, so calling Show again while the pop-up is visible begins a
    // new 15-second count.
    hideTimer_->start();
}

void TfrmTools::hideEvent(QHideEvent* event) {
    hideTimer_->stop();
    TfrmPosTemplate::hideEvent(event);
}

} // namespace vesk
