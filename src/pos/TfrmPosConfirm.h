#pragma once

// A yes/no question: "Da" (OK, Enter) and "Ne" (cancel, Escape).

#include "pos/TfrmPosTemplate.h"

namespace vesk {

class TfrmPosConfirm : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Callers use 350 x 600.
    TfrmPosConfirm(QWidget* owner, int height, int width, const QString& text);

    [[nodiscard]] QString Text() const;

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    class QLabel* text_;
};

} // namespace vesk
