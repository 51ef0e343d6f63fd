#pragma once

// A longer text (notes, names of orders and tables, row templates): "Uporabi" or "Opusti".

#include "pos/TfrmPosTemplate.h"

class QPlainTextEdit;

namespace vesk {

class TfrmPosEdit : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `height` and `width` above 0 replace the designed size. The text starts selected.
    TfrmPosEdit(QWidget* owner, int height, int width, const QString& text, const QString& title);

    [[nodiscard]] QString Result() const;
    [[nodiscard]] QPlainTextEdit* Editor() const { return editor_; }

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    QPlainTextEdit* editor_;
};

} // namespace vesk
