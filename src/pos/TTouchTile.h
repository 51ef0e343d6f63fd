#pragma once

// The finger-sized button of every till screen: a flat coloured tile with a caption, an
// optional smaller line (a value, a price) and an optional SVG icon. Colours are set by the
// theme painter from the tile's designed role colour.

#include "pos/TColorCodec.h"

#include <QAbstractButton>

class QSvgRenderer;

namespace vesk {

class TTouchTile : public QAbstractButton {
    Q_OBJECT
public:
    explicit TTouchTile(const QString& caption = {}, QWidget* parent = nullptr);
    ~TTouchTile() override;

    /// The tile's colour; a designed tile starts with its role's marker colour.
    [[nodiscard]] TColor Color() const { return color_; }
    void SetColor(TColor color);
    void SetHoverColor(TColor color);
    void SetPressedColor(TColor color);
    void SetDisabledColor(TColor color);
    void SetTextColor(TColor color);
    void SetDisabledTextColor(TColor color);
    void SetBorderColor(TColor color);
    void SetBorderVisible(bool visible);
    [[nodiscard]] TColor HoverColor() const { return hoverColor_; }
    [[nodiscard]] TColor PressedColor() const { return pressedColor_; }
    [[nodiscard]] TColor DisabledColor() const { return disabledColor_; }
    [[nodiscard]] TColor TextColor() const { return textColor_; }
    [[nodiscard]] TColor DisabledTextColor() const { return disabledTextColor_; }
    [[nodiscard]] TColor BorderColor() const { return borderColor_; }

    /// The smaller second line (a value or note); empty hides it.
    [[nodiscard]] QString SubCaption() const { return subCaption_; }
    void SetSubCaption(const QString& text);

    /// An SVG icon drawn above the caption; false when the data is not a valid SVG.
    [[nodiscard]] bool SetIconData(const QByteArray& svg);
    [[nodiscard]] bool SetIconFile(const QString& fileName);
    [[nodiscard]] bool HasIcon() const;

    /// Caption size in points; the theme sets captions below 30 points to its tile size, so
    /// large keypad digits keep theirs. Captions are drawn at 14 points at least.
    [[nodiscard]] int CaptionPointSize() const { return captionPointSize_; }
    void SetCaptionPointSize(int points);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] TColor CurrentFill() const;

    TColor color_;
    TColor hoverColor_;
    TColor pressedColor_;
    TColor disabledColor_ = 0x454545;
    TColor textColor_ = 0x000000;
    TColor disabledTextColor_ = 0x808080;
    TColor borderColor_;
    bool borderVisible_ = false;
    QString subCaption_;
    int captionPointSize_ = 12;
    QSvgRenderer* icon_ = nullptr; // owned through the QObject tree
};

} // namespace vesk
