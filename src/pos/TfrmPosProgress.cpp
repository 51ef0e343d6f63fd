/*
 * Implements a wait dialog with an optional progress bar; the title shows only while the bar is
 * hidden. RunBusy shows one without a bar, paints it once, runs the step synchronously and closes
 * it.
 */
#include "pos/TfrmPosProgress.h"

#include "pos/Tr.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vesk {

TfrmPosProgress::TfrmPosProgress(QWidget* owner, const QString& text, bool showProgress)
    : TfrmPosTemplate(owner, text.isEmpty() ? Tr("Trenutek prosim...") : text,
                      QStringLiteral("frmPosProgress"))
    , progress_(new QProgressBar(this)) {
    progress_->setObjectName(QStringLiteral("pbProgress"));
    progress_->setMinimumHeight(48);
    progress_->setVisible(showProgress);
    TitleLabel()->setVisible(!showProgress);
    Body()->addStretch(1);
    Body()->addWidget(progress_);
    Body()->addStretch(1);
    resize(520, 180);
}

void TfrmPosProgress::SetProgress(int value, int maximum) {
    // The maximum is set first, because QProgressBar ignores a value outside the current range.
    progress_->setMaximum(maximum);
    progress_->setValue(value);
}

void TfrmPosProgress::RunBusy(QWidget* owner, const QString& text,
                              const std::function<void()>& step) {
    TfrmPosProgress busy(owner, text, false);
    busy.show();
    // Paint once before the step blocks the event loop.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    step();
    // busy lives on the stack, so it is destroyed when RunBusy returns, even if step throws.
    busy.close();
}

} // namespace vesk
