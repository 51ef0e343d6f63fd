#pragma once

// The base of panels docked inside the sale screen: the same theme as the dialogs (background,
// tiles, edit fields), applied when the panel is created and again on request.

#include <QFrame>

class QLabel;

namespace vesk {

class TThemeManager;

class TfrmPosFrame : public QFrame {
    Q_OBJECT
public:
    explicit TfrmPosFrame(QWidget* parent = nullptr);

    /// Paints the panel with the running theme; a panel calls it again after adding tiles
    /// and the sale screen after the theme changed.
    void ApplyTheme();

protected:
    [[nodiscard]] const TThemeManager& Theme() const;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* backgroundPicture_;
};

} // namespace vesk
