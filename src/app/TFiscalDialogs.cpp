/*
 * Registers two callbacks on the fiscal client. One is an error dialog showing the translated
 * title above the text. The other is the invoice-book dialog, which returns the edited book, or
 * nothing when cancelled. Both capture owner by pointer.
 */
#include "app/TFiscalDialogs.h"

#include "fiscal/TDavBlag.h"
#include "pos/TfrmMessage.h"
#include "pos/TfrmVpisVkr.h"
#include "pos/Tr.h"

#include <QString>

namespace vesk {

void TFiscalDialogs::Install(TDavBlag& davBlag, QWidget* owner) {
    davBlag.SetErrorDialog([owner](const std::string& title, const std::string& text) {
        QString body = Tr(title.c_str()) + QStringLiteral("\n\n") + QString::fromStdString(text);
        // Carriage returns become line feeds, so "a\r\nb" shows with an empty line between a and
        // b.
        body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        TfrmMessage message(owner, 0, true, 400, 0, body);
        message.exec();
    });
    davBlag.SetSalesBookDialog(
        [owner](const TSalesBook& proposed, bool canCancel) -> std::optional<TSalesBook> {
            TfrmVpisVkr dialog(owner, proposed, canCancel);
            // Any result other than Accepted, including closing the window, counts as cancel.
            if (dialog.exec() != QDialog::Accepted)
                return std::nullopt;
            return dialog.SalesBook();
        });
}

} // namespace vesk
