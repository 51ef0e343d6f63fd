#pragma once

// A notice with a "Zapri" tile; it can close itself after a delay, fading out.

#include "pos/TfrmPosTemplate.h"

class QTimer;

namespace vesk {

class TfrmMessage : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// With `seconds` > 0 the notice stays on top and closes itself after that many seconds.
    TfrmMessage(QWidget* owner, int seconds, const QString& text);
    /// `height` and `width` above 0 replace the designed size. The close timer (`seconds`,
    /// or 20 ms for 0) runs only when the close tile is hidden; the notice stays on top when
    /// `seconds` > 0 or the close tile is hidden.
    TfrmMessage(QWidget* owner, int seconds, bool showCloseTile, int height, int width,
                const QString& text);

    /// The delay before the fade starts, in milliseconds; 0 when the timer does not run.
    [[nodiscard]] int CloseDelayMs() const;
    /// The current opacity step, 255 (opaque) down to 9 or less when the fade ends.
    [[nodiscard]] int Alpha() const { return alpha_; }
    [[nodiscard]] QString Text() const;

    /// Shows a passing notice that closes and frees itself.
    static TfrmMessage* ShowPassing(QWidget* owner, int seconds, const QString& text);

protected:
    bool HandleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build(const QString& text, bool showCloseTile, int extraTextHeight);
    void StartFade();
    void FadeStep();

    class QLabel* text_ = nullptr;
    class TTouchTile* close_ = nullptr;
    QTimer* closeTimer_;
    QTimer* fadeTimer_;
    bool timerWanted_ = false;
    int alpha_ = 255;
};

} // namespace vesk
