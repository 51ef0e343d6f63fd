/*
 * Shows a centred text notice inside the POS window frame, with a "Zapri" tile that may be hidden,
 * and can close itself. A single-shot close timer is armed when the notice is shown. When it
 * fires, it starts a repeating fade timer that lowers the window opacity step by step and then
 * closes the notice. Both constructors go through Build, which creates the label, the tile and the
 * timer connections. They differ in size, in the minimum text height and in when the timer is
 * wanted.
 */
#include "pos/TfrmMessage.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {

namespace {
constexpr int kDesignedWidth = 600;
constexpr int kDesignedHeight = 350;
// The fade runs from 255 down by 10 every 30 ms. After 25 steps alpha is 5, which is at or below
// 9, so the fade lasts about 750 ms.
constexpr int kFadeIntervalMs = 30;
constexpr int kFadeStep = 10;
constexpr int kFadeEnd = 9;
constexpr int kImmediateMs = 20;
} // namespace

// The constructor only sets the interval and timerWanted_. showEvent starts the timer, so the
// delay counts from when the notice is actually on screen.
TfrmMessage::TfrmMessage(QWidget* owner, int seconds, const QString& text)
    : TfrmPosTemplate(owner, QString(), QStringLiteral("frmMessage"))
    , closeTimer_(new QTimer(this))
    , fadeTimer_(new QTimer(this)) {
    Build(text, true, 0);
    resize(kDesignedWidth, kDesignedHeight);
    if (seconds > 0) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
        closeTimer_->setInterval(seconds * 1000);
        timerWanted_ = true;
    }
}

TfrmMessage::TfrmMessage(QWidget* owner, int seconds, bool showCloseTile, int height, int width,
                         const QString& text)
    : TfrmPosTemplate(owner, QString(), QStringLiteral("frmMessage"))
    , closeTimer_(new QTimer(this))
    , fadeTimer_(new QTimer(this)) {
    // The extra 100 makes the text area at least 220 px high, where the short constructor gets 120
    // px.
    Build(text, showCloseTile, 100);
    resize(width > 0 ? width : kDesignedWidth, height > 0 ? height : kDesignedHeight);
    if (seconds > 0 || !showCloseTile) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }
    // The interval is set even when the timer is not wanted; CloseDelayMs then still reports 0
    // because timerWanted_ is false.
    closeTimer_->setInterval(seconds > 0 ? seconds * 1000 : kImmediateMs);
    timerWanted_ = !showCloseTile;
}

void TfrmMessage::Build(const QString& text, bool showCloseTile, int extraTextHeight) {
    text_ = new QLabel(text, this);
    text_->setObjectName(QStringLiteral("lblMessage"));
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    QFont textFont = font();
    textFont.setPointSize(18);
    text_->setFont(textFont);
    text_->setMinimumHeight(120 + extraTextHeight);
    Body()->addWidget(text_, 1);

    close_ = MakeTile(Tr("Zapri"), TThemeManager::kMarkerClose, this);
    close_->setObjectName(QStringLiteral("btnClose"));
    close_->setVisible(showCloseTile);
    close_->setMaximumHeight(90);
    Body()->addWidget(close_);
    // Closing goes through accept(), so the caller sees an accepted notice whether the operator
    // tapped the tile or the fade ran out.
    connect(close_, &TTouchTile::clicked, this, [this] { accept(); });

    // The close timer fires once and only starts the fade; the fade timer repeats until FadeStep
    // stops it.
    closeTimer_->setSingleShot(true);
    connect(closeTimer_, &QTimer::timeout, this, &TfrmMessage::StartFade);
    fadeTimer_->setInterval(kFadeIntervalMs);
    connect(fadeTimer_, &QTimer::timeout, this, &TfrmMessage::FadeStep);
}

int TfrmMessage::CloseDelayMs() const {
    return timerWanted_ ? closeTimer_->interval() : 0;
}

QString TfrmMessage::Text() const {
    return text_->text();
}

TfrmMessage* TfrmMessage::ShowPassing(QWidget* owner, int seconds, const QString& text) {
    auto* message = new TfrmMessage(owner, seconds, text);
    message->SetFreeOnClose(true);
    message->show();
    return message;
}

void TfrmMessage::showEvent(QShowEvent* event) {
    TfrmPosTemplate::showEvent(event);
    // A notice shown again while its close timer or fade is running does not start the delay over.
    if (timerWanted_ && !closeTimer_->isActive() && !fadeTimer_->isActive()) {
        closeTimer_->start();
    }
}

void TfrmMessage::StartFade() {
    fadeTimer_->start();
}

void TfrmMessage::FadeStep() {
    alpha_ -= kFadeStep;
    // alpha_ is mapped onto 0..1 opacity; for example, 125 gives about 0.49.
    setWindowOpacity(alpha_ / 255.0);
    if (alpha_ <= kFadeEnd) {
        // The fade timer is stopped before closing, so no further step runs while the notice
        // closes.
        fadeTimer_->stop();
        close_->click();
        // The close tile may be hidden; a hidden tile still closes the notice.
        if (isVisible()) {
            accept();
        }
    }
}

// Return, Enter and Escape all accept, the same as the tile. Any other key is reported as
// unhandled.
bool TfrmMessage::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || event->key() == Qt::Key_Escape) {
        accept();
        return true;
    }
    return false;
}

} // namespace vesk
