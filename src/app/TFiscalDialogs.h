#pragma once
// Plugs the till's dialogs into the fiscal client: its error messages and the invoice-book
// dialog "Vpis VKR".

class QWidget;

namespace vesk {

class TDavBlag;

struct TFiscalDialogs {
    /// The dialogs open over `owner` (not owned; it must outlive `davBlag`'s use of them).
    static void Install(TDavBlag& davBlag, QWidget* owner);
};

} // namespace vesk
