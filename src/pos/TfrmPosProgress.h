#pragma once

// The busy window shown around long steps, with an optional progress bar.

#include "pos/TfrmPosTemplate.h"

#include <functional>

class QProgressBar;

namespace vesk {

class TfrmPosProgress : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// With `showProgress` a progress bar replaces the title; otherwise the title shows
    /// `text` ("Trenutek prosim..." when empty).
    TfrmPosProgress(QWidget* owner, const QString& text, bool showProgress);

    [[nodiscard]] QProgressBar* Progress() const { return progress_; }
    void SetProgress(int value, int maximum);

    /// Shows a busy window with `text`, runs `step`, and closes the window again.
    static void RunBusy(QWidget* owner, const QString& text, const std::function<void()>& step);

private:
    QProgressBar* progress_;
};

} // namespace vesk
