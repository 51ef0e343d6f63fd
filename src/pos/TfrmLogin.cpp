/*
 * Builds the login pad: a masked PIN line over digit tiles, a side column with confirm, cancel and
 * a tile that shows or hides a column of extra tiles, and a footer with version and database
 * texts. Digits from tiles or keys go through AddDigit into pin_, and a complete PIN clicks the
 * confirm tile, which accepts the dialog. A single-shot timer runs StartupCheck soon after
 * construction; it asks the OnStartup hook about the version and may force or offer an update. A
 * second timer drives Blink while the extra column is shown. Each hook is tested before it is
 * called.
 */
#include "pos/TfrmLogin.h"

#include "pos/TColorRules.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosConfirm.h"
#include "pos/Tr.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {

namespace {
// Thirty points is the size at which the theme stops resetting a caption, so the digits keep it.
constexpr int kDigitPoints = 30;
constexpr int kStartupDelayMs = 300;
constexpr int kSideTileWidth = 190;
constexpr TColor kWhite = 0xFFFFFF;
constexpr TColor kBlack = 0x000000;
} // namespace

TfrmLogin::TfrmLogin(QWidget* owner, const TLoginPadOptions& options)
    : TfrmPosTemplate(owner, Tr("Prijava"), QStringLiteral("frmLogin"))
    , pin_(options.MaxPinLength)
    , bullets_(new QLabel(this))
    , startupTimer_(new QTimer(this))
    , blinkTimer_(new QTimer(this)) {
    auto* columns = new QHBoxLayout;
    columns->setSpacing(12);
    Body()->addLayout(columns, 1);

    // The pad: bullets over the digit tiles.
    auto* pad = new QVBoxLayout;
    bullets_->setObjectName(QStringLiteral("lblPin"));
    bullets_->setAlignment(Qt::AlignCenter);
    bullets_->setMinimumHeight(64);
    QFont bulletFont = font();
    bulletFont.setPointSize(30);
    bullets_->setFont(bulletFont);
    pad->addWidget(bullets_);
    auto* digits = new QGridLayout;
    digits->setSpacing(8);
    // Rows run from 7-8-9 down to 1-2-3 as on a keypad. The last row holds the clear tile, 0 and
    // an empty slot that is skipped; 0 spans two columns from its own.
    const char* layout[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"C", "0", ""}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const QString caption = QString::fromLatin1(layout[row][column]);
            if (caption.isEmpty()) {
                continue;
            }
            const bool isClear = caption == QLatin1String("C");
            auto* tile = MakeTile(
                caption, isClear ? TThemeManager::kMarkerImp : TThemeManager::kMarkerButton, this);
            tile->setObjectName(isClear ? QStringLiteral("btnClear")
                                        : QStringLiteral("btn") + caption);
            tile->SetCaptionPointSize(kDigitPoints);
            // With no focus policy, a tap leaves keyboard focus where it was.
            tile->setFocusPolicy(Qt::NoFocus);
            tile->setMinimumSize(110, 90);
            digits->addWidget(tile, row, column, 1, caption == QLatin1String("0") ? 2 : 1);
            if (isClear) {
                connect(tile, &TTouchTile::clicked, this, &TfrmLogin::ClearPin);
            } else {
                // Every caption is one character, so its first character is the digit.
                const char digit = layout[row][column][0];
                connect(tile, &TTouchTile::clicked, this, [this, digit] { AddDigit(digit); });
            }
        }
    }
    pad->addLayout(digits, 1);
    columns->addLayout(pad, 1);

    // Confirm, cancel and "Več".
    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    ok_ = MakeTile(Tr("Prijavi se"), TThemeManager::kMarkerOk, this);
    ok_->setObjectName(QStringLiteral("btnOK"));
    cancel_ = MakeTile(options.CancelCaption.isEmpty() ? Tr("Zapri") : options.CancelCaption,
                       TThemeManager::kMarkerClose, this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    more_ = MakeTile(Tr("Več"), TThemeManager::kMarkerButton2, this);
    more_->setObjectName(QStringLiteral("btnMore"));
    for (auto* tile : {ok_, cancel_, more_}) {
        tile->setFixedWidth(kSideTileWidth);
        tile->setFocusPolicy(Qt::NoFocus);
        // The confirm tile gets twice the stretch of the other two tiles.
        side->addWidget(tile, tile == ok_ ? 2 : 1);
    }
    columns->addLayout(side);

    // The extra tiles behind "Več".
    extras_ = new QWidget(this);
    auto* extra = new QVBoxLayout(extras_);
    extra->setContentsMargins(0, 0, 0, 0);
    extra->setSpacing(8);
    update_ = MakeTile(Tr("Nadgradi"), TThemeManager::kMarkerButton5, extras_);
    update_->setObjectName(QStringLiteral("btnUpdate"));
    remoteHelp_ = MakeTile(Tr("Oddaljena pomoč"), TThemeManager::kMarkerButton3, extras_);
    remoteHelp_->setObjectName(QStringLiteral("btnRemoteHelp"));
    language_ = MakeTile(Tr("Jezik"), TThemeManager::kMarkerButton3, extras_);
    language_->setObjectName(QStringLiteral("btnLanguage"));
    // The language tile is created disabled, and nothing here enables it.
    language_->setEnabled(false);
    for (auto* tile : {update_, remoteHelp_, language_}) {
        tile->setFixedWidth(kSideTileWidth);
        tile->setFocusPolicy(Qt::NoFocus);
        extra->addWidget(tile);
    }
    columns->addWidget(extras_);

    auto* footer = new QHBoxLayout;
    auto* version = new QLabel(options.VersionText, this);
    version->setObjectName(QStringLiteral("lblVersion"));
    auto* database = new QLabel(options.DatabaseText, this);
    database->setObjectName(QStringLiteral("lblDatabase"));
    database->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont footerFont = font();
    footerFont.setPointSize(11);
    version->setFont(footerFont);
    database->setFont(footerFont);
    footer->addWidget(version);
    footer->addWidget(database, 1);
    Body()->addLayout(footer);

    connect(ok_, &TTouchTile::clicked, this, &QDialog::accept);
    connect(cancel_, &TTouchTile::clicked, this, &TfrmLogin::Cancel);
    connect(more_, &TTouchTile::clicked, this, [this] { SetWide(!wide_); });
    // Tapping update stops the blink before the hook runs.
    connect(update_, &TTouchTile::clicked, this, [this] {
        blinkTimer_->stop();
        if (OnUpdate) {
            OnUpdate();
        }
    });
    connect(remoteHelp_, &TTouchTile::clicked, this, [this] {
        if (OnRemoteHelp) {
            OnRemoteHelp();
        }
    });

    // Without a database the confirm tile is disabled and the pad opens wide, which also starts
    // the blink.
    ok_->setEnabled(options.DatabaseConnected);
    blinkTimer_->setInterval(kBlinkIntervalMs);
    connect(blinkTimer_, &QTimer::timeout, this, &TfrmLogin::Blink);
    startupTimer_->setSingleShot(true);
    startupTimer_->setInterval(kStartupDelayMs);
    connect(startupTimer_, &QTimer::timeout, this, &TfrmLogin::StartupCheck);

    SetWide(!options.DatabaseConnected);
    ShowPin();
    // StartupCheck runs only once kStartupDelayMs has passed on the event loop, after construction
    // is done.
    startupTimer_->start();
}

TfrmLogin::~TfrmLogin() {
    // Clears the PIN held in pin_ before the dialog goes away.
    pin_.Clear();
}

TTouchTile* TfrmLogin::Tile(const QString& objectName) const {
    return findChild<TTouchTile*>(objectName);
}

QString TfrmLogin::MaskedText() const {
    return bullets_->text();
}

// Restarting a running timer applies the new delay from now; an idle timer keeps the new delay for
// its next start.
void TfrmLogin::SetStartupDelay(int delayMs) {
    startupTimer_->setInterval(delayMs);
    if (startupTimer_->isActive()) {
        startupTimer_->start();
    }
}

void TfrmLogin::ShowPin() {
    bullets_->setText(QString::fromStdString(pin_.Masked()));
}

void TfrmLogin::AddDigit(char digit) {
    // A digit that pin_ refuses leaves the display unchanged.
    if (!pin_.Append(digit)) {
        return;
    }
    ShowPin();
    // A complete PIN confirms at once, without waiting for Enter.
    if (pin_.Complete()) {
        // A disabled OK (no database) ignores the click, as a tap would.
        ok_->click();
    }
}

void TfrmLogin::ClearPin() {
    pin_.Clear();
    ShowPin();
}

// The extra column is shown and the blink runs only while the pad is wide; narrowing stops the
// blink.
void TfrmLogin::SetWide(bool wide) {
    wide_ = wide;
    extras_->setVisible(wide);
    more_->setText(wide ? Tr("Manj") : Tr("Več"));
    if (wide) {
        blinkTimer_->start();
    } else {
        blinkTimer_->stop();
    }
    // Narrow ends just after the cancel column, wide just after the remote-help column.
    adjustSize();
    // The width follows the layout's size hint, and the height never drops below 600 but keeps any
    // larger current height.
    resize(sizeHint().width(), std::max(height(), 600));
}

void TfrmLogin::Cancel() {
    startupTimer_->stop();
    blinkTimer_->stop();
    reject();
}

void TfrmLogin::StartupCheck() {
    // Without an OnStartup hook the version counts as up to date and nothing changes.
    const TVersionCheck check = OnStartup ? OnStartup() : TVersionCheck::UpToDate;
    if (check == TVersionCheck::UpdateRequired) {
        ok_->setEnabled(false);
        SetWide(true);
        const QString question = Tr(
            "VeskPOS je potrebno nujno nadgraditi!\n\r\n\rDokler Vesk ne bo nadgrajen, prijava ne "
            "bo možna\n\r\n\rKlikni Da za prožiti nadgradnjo, oz. Ne za zapreti program.");
        // The Ask hook takes the place of the confirm dialog when set; otherwise a modal confirm
        // decides.
        const bool yes = Ask ? Ask(question) : [&] {
            TfrmPosConfirm confirm(this, 350, 600, question);
            return confirm.exec() == QDialog::Accepted;
        }();
        if (yes) {
            if (OnUpdate) {
                OnUpdate();
            }
            // After a yes the check is scheduled again, so an update that is still required asks
            // once more.
            startupTimer_->start();
        } else if (OnTerminate) {
            OnTerminate();
        } else {
            Cancel();
        }
        return;
    }
    // A pending update still lets the operator log in: it only marks and relabels the update tile
    // and opens the extras.
    if (check == TVersionCheck::UpdatePending) {
        updatePending_ = true;
        update_->setText(Tr("Nadgradi me!"));
        SetWide(true);
    }
}

void TfrmLogin::Blink() {
    blinkPhase_ = !blinkPhase_;
    // On each tick the update tile switches between the remote-help tile's colour and that colour
    // darkened by 50. Its text colour is picked again by TextColorFor for each new fill.
    if (updatePending_ && update_->isEnabled()) {
        const TColor base = remoteHelp_->Color();
        update_->SetColor(blinkPhase_ ? TColorRules::Darker(base, 50) : base);
        update_->SetTextColor(TColorRules::TextColorFor(update_->Color()));
    }
    // While login is not possible, the remote-help border flips between white and black on each
    // tick.
    if (!ok_->isEnabled()) {
        remoteHelp_->SetBorderVisible(true);
        remoteHelp_->SetBorderColor(blinkPhase_ ? kWhite : kBlack);
    }
}

void TfrmLogin::ApplyTheme() {
    TfrmPosTemplate::ApplyTheme();
    // Keep the blink going over a repaint.
    if (!ok_->isEnabled()) {
        remoteHelp_->SetBorderVisible(true);
    }
}

bool TfrmLogin::HandleKey(QKeyEvent* event) {
    const int key = event->key();
    // The key codes for 0 to 9 follow one another, so the offset from Key_0 gives the digit
    // character.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        AddDigit(static_cast<char>('0' + (key - Qt::Key_0)));
        return true;
    }
    switch (key) {
    // Delete and Backspace clear the whole PIN, not one digit.
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        ClearPin();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter goes through the tile's click, so a disabled confirm ignores Enter just as it
        // ignores a tap.
        ok_->click();
        return true;
    case Qt::Key_Escape:
        // Escape goes through the cancel tile, which stops both timers before rejecting.
        cancel_->click();
        return true;
    default:
        return false;
    }
}

} // namespace vesk
