/*
 * Draws a push button entirely by hand: a fill, an optional border or focus ring, an optional SVG
 * icon on top, a bold caption and a sub-caption of one or more lines. The colour for each state is
 * set from outside by TThemePainter, and CurrentFill picks one of them at each paint. Setters that
 * change size-affecting content also call updateGeometry so that layouts ask sizeHint again.
 */
#include "pos/TTouchTile.h"

#include "pos/TColorRules.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"

#include <QKeyEvent>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>

namespace vesk {

namespace {
// A fingertip covers roughly 10 mm; at the usual till screen density that is 60-70 px.
constexpr int kMinimumTileWidth = 96;
constexpr int kMinimumTileHeight = 72;
// Theme sizes come from desktop screens read up close; a till is read from arm's length, so
// captions are never drawn smaller than this.
constexpr int kMinimumReadablePoints = 14;

// Caption sizes below 14 points are drawn at 14: a stored size of 8 draws at 14, while 20 draws at
// 20.
int DrawnPoints(int captionPoints) {
    return std::max(captionPoints, kMinimumReadablePoints);
}
} // namespace

// Every fill colour starts as kMarkerButton, so a new tile counts as a plain marker to
// RoleColorForMarker until it is painted.
TTouchTile::TTouchTile(const QString& caption, QWidget* parent)
    : QAbstractButton(parent)
    , color_(TThemeManager::kMarkerButton)
    , hoverColor_(color_)
    , pressedColor_(color_)
    , borderColor_(color_) {
    setText(caption);
    // Taps must not pull the focus out of the field a keypad types into; the keyboard can
    // still reach the tile with Tab.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

TTouchTile::~TTouchTile() = default;

void TTouchTile::SetColor(TColor color) {
    color_ = color;
    update();
}
void TTouchTile::SetHoverColor(TColor color) {
    hoverColor_ = color;
    update();
}
void TTouchTile::SetPressedColor(TColor color) {
    pressedColor_ = color;
    update();
}
void TTouchTile::SetDisabledColor(TColor color) {
    disabledColor_ = color;
    update();
}
void TTouchTile::SetTextColor(TColor color) {
    textColor_ = color;
    update();
}
void TTouchTile::SetDisabledTextColor(TColor color) {
    disabledTextColor_ = color;
    update();
}
void TTouchTile::SetBorderColor(TColor color) {
    borderColor_ = color;
    update();
}
void TTouchTile::SetBorderVisible(bool visible) {
    borderVisible_ = visible;
    update();
}

void TTouchTile::SetSubCaption(const QString& text) {
    subCaption_ = text;
    updateGeometry();
    update();
}

bool TTouchTile::SetIconData(const QByteArray& svg) {
    // The renderer is parented to the tile. An invalid SVG is deleted and the previous icon stays;
    // a valid one replaces the previous icon and frees it.
    auto renderer = new QSvgRenderer(svg, this);
    if (!renderer->isValid()) {
        delete renderer;
        return false;
    }
    delete icon_;
    icon_ = renderer;
    update();
    return true;
}

bool TTouchTile::SetIconFile(const QString& fileName) {
    auto renderer = new QSvgRenderer(fileName, this);
    if (!renderer->isValid()) {
        delete renderer;
        return false;
    }
    delete icon_;
    icon_ = renderer;
    update();
    return true;
}

bool TTouchTile::HasIcon() const {
    return icon_ != nullptr;
}

void TTouchTile::SetCaptionPointSize(int points) {
    // Zero or negative sizes become 1; painting lifts any size below 14 anyway.
    captionPointSize_ = points > 0 ? points : 1;
    updateGeometry();
    update();
}

QSize TTouchTile::sizeHint() const {
    QFont captionFont = font();
    captionFont.setPointSize(DrawnPoints(captionPointSize_));
    captionFont.setBold(true);
    const QFontMetrics metrics(captionFont);
    // Example: a caption 100 px wide gives a width of max(96, 124) = 124. The height is at least
    // two caption lines plus 16, with one more line added when a sub-caption or icon is present.
    const int width = std::max(kMinimumTileWidth, metrics.horizontalAdvance(text()) + 24);
    int height = std::max(kMinimumTileHeight, metrics.height() * 2 + 16);
    if (!subCaption_.isEmpty() || icon_) {
        height += metrics.height();
    }
    return {width, height};
}

QSize TTouchTile::minimumSizeHint() const {
    return {kMinimumTileWidth, kMinimumTileHeight};
}

// Disabled wins over pressed, pressed over hover, and hover over the normal colour.
TColor TTouchTile::CurrentFill() const {
    if (!isEnabled()) {
        return disabledColor_;
    }
    if (isDown()) {
        return pressedColor_;
    }
    if (underMouse()) {
        return hoverColor_;
    }
    return color_;
}

void TTouchTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect area = rect();
    painter.fillRect(area, TThemePainter::ToQColor(CurrentFill()));
    // A focused tile always draws a 3 px ring in the readable text colour of its fill, even with
    // the border hidden; otherwise a 1 px border is drawn only when it is visible.
    if (borderVisible_ || hasFocus()) {
        QPen pen(TThemePainter::ToQColor(hasFocus() ? TColorRules::TextColorFor(CurrentFill())
                                                    : borderColor_));
        pen.setWidth(hasFocus() ? 3 : 1);
        painter.setPen(pen);
        painter.drawRect(area.adjusted(1, 1, -2, -2));
    }

    const QColor ink = TThemePainter::ToQColor(isEnabled() ? textColor_ : disabledTextColor_);
    QRect content = area.adjusted(8, 6, -8, -6);
    if (icon_) {
        // The icon is square and centred, at most two fifths of the content height, and the
        // caption area starts 4 px below it.
        const int side = std::min(content.width(), content.height() * 2 / 5);
        const QRect iconArea(content.center().x() - side / 2, content.top(), side, side);
        icon_->render(&painter, iconArea);
        content.setTop(iconArea.bottom() + 4);
    }

    QFont captionFont = font();
    captionFont.setPointSize(DrawnPoints(captionPointSize_));
    captionFont.setBold(true);
    QFont subFont = font();
    // The sub-caption uses three quarters of the drawn caption size, but at least 11 points: 14
    // gives 11, and 30 gives 22.
    subFont.setPointSize(std::max(11, DrawnPoints(captionPointSize_) * 3 / 4));
    // A note of several lines (a table's order: who, how much, whose) gets a line each.
    const int subLines = static_cast<int>(subCaption_.count(QLatin1Char('\n'))) + 1;
    const int subHeight = subCaption_.isEmpty() ? 0 : QFontMetrics(subFont).height() * subLines + 2;

    painter.setPen(ink);
    painter.setFont(captionFont);
    const QRect captionArea = content.adjusted(0, 0, 0, -subHeight);
    // The caption area leaves room at the bottom for the sub-caption block.
    painter.drawText(captionArea, Qt::AlignCenter | Qt::TextWordWrap, text());
    if (!subCaption_.isEmpty()) {
        painter.setFont(subFont);
        painter.drawText(
            QRect(content.left(), content.bottom() - subHeight, content.width(), subHeight),
            Qt::AlignCenter, subCaption_);
    }
}

void TTouchTile::keyPressEvent(QKeyEvent* event) {
    // Return and Enter click the tile like a tap; all other keys, Space included, go to
    // QAbstractButton.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TTouchTile::enterEvent(QEnterEvent* event) {
    // Repaints so the hover fill follows the pointer in and out.
    QAbstractButton::enterEvent(event);
    update();
}

void TTouchTile::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

} // namespace vesk
