/*
 * A multi-line text dialog with an editor that starts with the whole text selected, over an
 * "Uporabi" confirm row. Result reads back the editor's plain text.
 */
#include "pos/TfrmPosEdit.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vesk {

TfrmPosEdit::TfrmPosEdit(QWidget* owner, int height, int width, const QString& text,
                         const QString& title)
    : TfrmPosTemplate(owner, title, QStringLiteral("frmPosEdit"))
    , editor_(new QPlainTextEdit(text, this)) {
    editor_->setObjectName(QStringLiteral("memText"));
    QFont large = font();
    large.setPointSize(18);
    editor_->setFont(large);
    // Selecting all means the first keystroke replaces the text instead of adding to it.
    editor_->selectAll();
    Body()->addWidget(editor_, 1);

    AddConfirmTiles({}, {.ConfirmCaption = Tr("Uporabi"),
                         .ConfirmName = QStringLiteral("btnUse"),
                         .MaximumHeight = 100});

    // Focus goes to the editor so typing starts there without a tap.
    editor_->setFocus();
    // A value of 0 or less falls back to 640 wide or 420 high.
    resize(width > 0 ? width : 640, height > 0 ? height : 420);
}

QString TfrmPosEdit::Result() const {
    return editor_->toPlainText();
}

bool TfrmPosEdit::HandleKey(QKeyEvent* event) {
    // Enter belongs to the text (new lines); only Escape is a shortcut here.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
