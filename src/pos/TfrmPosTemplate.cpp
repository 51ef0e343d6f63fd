/*
 * Base dialog for the till: it builds a title line over a body layout, gives subclasses a standard
 * closing row of tiles, and routes key presses through a per-dialog HandleKey before the focused
 * control sees them. The key preview comes from an application-wide event filter that is installed
 * in showEvent and removed in hideEvent or the destructor. The window state is read from the
 * layout store at the first show and written once per show when done() runs. The theme is
 * reapplied at every show and whenever the dialog becomes the active window.
 */
#include "pos/TfrmPosTemplate.h"

#include "log/Log.h"
#include "pos/ILayoutStore.h"
#include "pos/TPosEnvironment.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace vesk {

// The body layout is made without a parent; adding it to the outer layout below gives it its
// owner.
TfrmPosTemplate::TfrmPosTemplate(QWidget* owner, const QString& title, const QString& formName)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , layoutSection_(title.isEmpty() ? formName : title)
    , titleLabel_(new QLabel(this))
    , backgroundPicture_(new QLabel(this))
    , body_(new QVBoxLayout) {
    setObjectName(formName);
    setWindowTitle(title);
    backgroundPicture_->setObjectName(QStringLiteral("imgBackground"));
    // The background picture stays hidden until the theme painter shows it; resizeEvent only
    // tracks its size while it is visible.
    backgroundPicture_->hide();

    QFont titleFont = font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    titleLabel_->setFont(titleFont);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setText(title);
    // An empty title gives no title line at all, so the body moves up to the top margin.
    titleLabel_->setVisible(!title.isEmpty());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    outer->setSpacing(10);
    outer->addWidget(titleLabel_);
    outer->addLayout(body_, 1);
    body_->setSpacing(10);
}

// A dialog destroyed while still shown never gets hideEvent, so the application filter is removed
// here.
TfrmPosTemplate::~TfrmPosTemplate() {
    if (filtering_) {
        qApp->removeEventFilter(this);
    }
}

QString TfrmPosTemplate::Title() const {
    return titleLabel_->text();
}

const TThemeManager& TfrmPosTemplate::Theme() const {
    return TPosEnvironment::Theme();
}

TTouchTile* TfrmPosTemplate::MakeTile(const QString& caption, unsigned marker, QWidget* parent) {
    auto* tile = new TTouchTile(caption, parent);
    tile->SetColor(marker);
    return tile;
}

TConfirmTiles TfrmPosTemplate::AddConfirmTiles(std::function<void()> confirm, TConfirmRow row) {
    TConfirmTiles tiles;
    tiles.Confirm = MakeTile(row.ConfirmCaption.isEmpty() ? Tr("OK") : row.ConfirmCaption,
                             TThemeManager::kMarkerOk, this);
    tiles.Confirm->setObjectName(row.ConfirmName);
    tiles.Cancel = MakeTile(row.CancelCaption.isEmpty() ? Tr("Opusti") : row.CancelCaption,
                            TThemeManager::kMarkerClose, this);
    tiles.Cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* layout = new QHBoxLayout;
    // Height limits apply only when above 0, so the default row leaves every tile at its own size.
    const auto add = [&](TTouchTile* tile) {
        if (row.MinimumHeight > 0)
            tile->setMinimumHeight(row.MinimumHeight);
        if (row.MaximumHeight > 0)
            tile->setMaximumHeight(row.MaximumHeight);
        layout->addWidget(tile);
    };
    // Row order is Leading, an optional stretch, Confirm, Between, Cancel; with Stretch and no
    // Leading the whole group sits at the right edge.
    for (TTouchTile* tile : row.Leading)
        add(tile);
    if (row.Stretch)
        layout->addStretch(1);
    add(tiles.Confirm);
    for (TTouchTile* tile : row.Between)
        add(tile);
    add(tiles.Cancel);
    Body()->addLayout(layout);
    // A given `confirm` replaces accept entirely: the callback decides whether the dialog closes.
    if (confirm) {
        connect(tiles.Confirm, &TTouchTile::clicked, this, std::move(confirm));
    } else {
        connect(tiles.Confirm, &TTouchTile::clicked, this, &QDialog::accept);
    }
    connect(tiles.Cancel, &TTouchTile::clicked, this, &QDialog::reject);
    return tiles;
}

void TfrmPosTemplate::RestoreLayout() {
    ILayoutStore* store = TPosEnvironment::Layouts();
    if (!store) {
        LogMessage(3, "(TPersistenceManager.Create) IniFilename is empty!");
        return;
    }
    // Only the window state comes back; a till dialog is sized by its design.
    if (auto layout = store->ReadLayout(layoutSection_.toStdString())) {
        if (layout->WindowState == TWindowState::Maximized) {
            setWindowState(windowState() | Qt::WindowMaximized);
        }
    }
}

void TfrmPosTemplate::SaveLayout() {
    ILayoutStore* store = TPosEnvironment::Layouts();
    // `layoutSaved_` is reset in showEvent, so a second done() in the same showing writes nothing
    // again.
    if (!store || layoutSaved_) {
        return;
    }
    layoutSaved_ = true;
    TFormLayout layout;
    // A maximized or minimized window stores only that state; the size and position are stored
    // only for a normal window.
    if (windowState() & Qt::WindowMaximized) {
        layout.WindowState = TWindowState::Maximized;
    } else if (windowState() & Qt::WindowMinimized) {
        layout.WindowState = TWindowState::Minimized;
    } else {
        layout.Width = width();
        layout.Height = height();
        layout.Top = y();
        layout.Left = x();
    }
    store->WriteLayout(layoutSection_.toStdString(), layout);
}

void TfrmPosTemplate::Centre() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->geometry();
    // Example: a 1920x1080 screen at the origin and a 620x360 dialog give a top-left corner of
    // (650, 360).
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
}

void TfrmPosTemplate::FitToScreen(bool sizeableWindow) {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (sizeableWindow) {
        // In Qt, changing window flags hides a shown widget, so a visible dialog needs show()
        // afterwards.
        setWindowFlags((windowFlags() & ~Qt::FramelessWindowHint) | Qt::Window);
        if (y() < 0) {
            move(x(), 0);
        }
        return;
    }
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    if (screen) {
        setGeometry(screen->geometry());
    }
}

void TfrmPosTemplate::TypeCharacter(QChar character) {
    QWidget* target = focusWidget() ? focusWidget() : this;
    int key = Qt::Key_unknown;
    // Digits map to Key_0 plus their value ('7' gives Key_7), letters to their upper-case code
    // ('a' gives Key_A); any other character is sent as Key_unknown carrying only its text.
    if (character.isDigit()) {
        key = Qt::Key_0 + character.digitValue();
    } else if (character == QLatin1Char(',')) {
        key = Qt::Key_Comma;
    } else if (character == QLatin1Char('.')) {
        key = Qt::Key_Period;
    } else if (character.isLetter()) {
        key = character.toUpper().unicode();
    }
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(character));
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(character));
    // Both events go to the focused widget, or to the dialog itself when nothing has focus, just
    // as a real key stroke would.
    QApplication::sendEvent(target, &press);
    QApplication::sendEvent(target, &release);
}

void TfrmPosTemplate::SetFreeOnClose(bool freeOnClose) {
    setAttribute(Qt::WA_DeleteOnClose, freeOnClose);
}

// The base takes no keys, so unless a dialog overrides this, every key goes straight to the
// control.
bool TfrmPosTemplate::HandleKey(QKeyEvent*) {
    return false;
}

bool TfrmPosTemplate::AcceptOrRejectOnKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

void TfrmPosTemplate::ApplyTheme() {
    TThemePainter::ApplyBackground(this, backgroundPicture_, Theme());
    TThemePainter::RepaintTiles(this, Theme(), TPaintScope::Dialog);
    TThemePainter::ColorEdits(this, Theme());
}

// The filter sees key presses for every widget of the application; only those whose window is this
// dialog count, so an inner dialog opened on top gets its own keys untouched.
bool TfrmPosTemplate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this && isVisible()) {
        // A key a control ignores travels on to its parents and passes here again; a
        // HandleKey that declines has no side effects, so the second look is harmless.
        if (HandleKey(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmPosTemplate::keyPressEvent(QKeyEvent* event) {
    // Keys that no control took; the preview already had its look at them. The base
    // dialog's own Enter and Escape handling is not wanted: each dialog says what they do.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter) {
        // Accepting the event here ends it, so neither QDialog's default-button nor its Escape
        // reject runs.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmPosTemplate::showEvent(QShowEvent* event) {
    if (!filtering_) {
        qApp->installEventFilter(this);
        filtering_ = true;
    }
    // Cleared at each show so the next done() stores the layout again.
    layoutSaved_ = false;
    if (!layoutRestored_) {
        // At the first show, not in the constructor: the dialogs size themselves after the
        // base is built, and a resize drops a maximized state.
        layoutRestored_ = true;
        Centre();
        RestoreLayout();
    }
    ApplyTheme();
    QDialog::showEvent(event);
}

void TfrmPosTemplate::hideEvent(QHideEvent* event) {
    if (filtering_) {
        qApp->removeEventFilter(this);
        filtering_ = false;
    }
    QDialog::hideEvent(event);
}

void TfrmPosTemplate::changeEvent(QEvent* event) {
    // Only gaining activation counts; losing it neither repaints nor ends the starting phase.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        ApplyTheme();
        isStarting_ = false;
    }
    QDialog::changeEvent(event);
}

void TfrmPosTemplate::resizeEvent(QResizeEvent* event) {
    if (backgroundPicture_->isVisible()) {
        backgroundPicture_->setGeometry(rect());
    }
    QDialog::resizeEvent(event);
}

void TfrmPosTemplate::done(int result) {
    // The layout is read before the base closes the dialog, while its window state still holds.
    SaveLayout();
    QDialog::done(result);
}

} // namespace vesk
