/*
 * Each action runs a dialog through the ISalePrompts, passes the operator's choice to TOrderDesk,
 * and shows the resulting document on the TfrmPOS screen, keeping sourceCaption_ in step with what
 * is shown. When a table or named order choice is cancelled, the caption is cleared and the screen
 * starts a fresh document through EditDoc. After billing, errors and then warnings are shown
 * before any reloaded order. The number-driven actions build a new TReceiptByNumber on each call
 * and ask for the number after its prefix.
 */
#include "pos/TPosOrderActions.h"

#include "documents/TDocument.h"
#include "pos/ISalePrompts.h"
#include "pos/TfrmDocList.h"
#include "pos/TfrmOpenOrders.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosSelectSource.h"
#include "pos/Tr.h"
#include "sale/TOrderDesk.h"
#include "sale/TReceiptByNumber.h"

namespace vesk {

TPosOrderActions::TPosOrderActions(TParts parts, TPosRights rights)
    : parts_(parts)
    , rights_(rights) {}

void TPosOrderActions::Show(const std::vector<std::string>& texts) {
    QString joined;
    for (const auto& text : texts)
        joined += (joined.isEmpty() ? QString() : QStringLiteral("\n")) + Tr(text.c_str());
    if (!joined.isEmpty())
        parts_.Dialogs->Message(parts_.Screen, joined);
}

bool TPosOrderActions::ChooseTable() {
    TfrmPosSelectSource plan(parts_.Screen, *parts_.Plan, *parts_.Prompts, rights_,
                             parts_.OrderDocTypeId);
    // The plan takes the size of the sale screen.
    plan.resize(parts_.Screen->size());
    // A cancel or a result of 0 or below counts as no choice.
    if (parts_.Dialogs->Run(plan) != TfrmPosSelectSource::mrOk || plan.Result() <= 0) {
        sourceCaption_.clear();
        parts_.Screen->EditDoc();
        return false;
    }
    auto order = parts_.Desk->OpenTable(plan.Result(), plan.ResultDescription().toStdString());
    // When the desk opens no order, the caption and the screen are left as they were.
    if (!order)
        return false;
    sourceCaption_ = plan.ResultDescription().toStdString();
    parts_.Screen->ShowWorkingDocument(std::move(order));
    return true;
}

bool TPosOrderActions::ChooseNamedOrder() {
    TfrmOpenOrders orders(parts_.Screen, *parts_.Lists, *parts_.Prompts, rights_);
    if (parts_.Dialogs->Run(orders) != TfrmOpenOrders::mrOk || orders.Result() <= 0) {
        sourceCaption_.clear();
        parts_.Screen->EditDoc();
        return false;
    }
    auto order = parts_.Desk->OpenOrder(orders.Result());
    if (!order)
        return false;
    // A named order's caption is its NotesEx, not the dialog's description.
    sourceCaption_ = order->NotesEx;
    parts_.Screen->ShowWorkingDocument(std::move(order));
    return true;
}

bool TPosOrderActions::MoveToOrder() {
    TfrmPosSelectSource plan(parts_.Screen, *parts_.Plan, *parts_.Prompts, rights_,
                             parts_.OrderDocTypeId);
    plan.resize(parts_.Screen->size());
    // Unlike ChooseTable, a cancel here leaves the screen's document and caption as they are.
    if (parts_.Dialogs->Run(plan) != TfrmPosSelectSource::mrOk || plan.Result() <= 0)
        return false;
    auto order = parts_.Desk->MoveToOrder(parts_.Screen->Session().Document().Document(),
                                          plan.Result(), plan.ResultDescription().toStdString());
    if (!order)
        return false;
    sourceCaption_ = plan.ResultDescription().toStdString();
    parts_.Screen->ShowWorkingDocument(std::move(order));
    return true;
}

void TPosOrderActions::AfterBilling(TBillingResult& result) {
    Show(result.Errors);
    Show(result.Warnings);
    if (result.ReloadedOrder) {
        // What is stored now, never the copy that could not be billed.
        parts_.Screen->ShowWorkingDocument(std::move(result.ReloadedOrder));
    }
}

int TPosOrderActions::MakeBill(bool chooseType) {
    TDocument& order = parts_.Screen->Session().Document().Document();
    auto result = parts_.Desk->Bill(order, {chooseType, false, true, {}});
    const int bill = result.BillUniq;
    AfterBilling(result);
    // Only a bill id above 0 clears the caption and starts a new document; otherwise the order
    // stays on the screen.
    if (bill > 0) {
        sourceCaption_.clear();
        parts_.Screen->EditDoc();
    }
    return bill;
}

int TPosOrderActions::PayPart() {
    TDocument& order = parts_.Screen->Session().Document().Document();
    auto result = parts_.Desk->PayPart(order);
    const int bill = result.BillUniq;
    AfterBilling(result);
    // When billing reloaded the order, that copy is already shown; otherwise the rows left on the
    // order are fetched again by its Uniq.
    if (bill > 0 && !result.ReloadedOrder) {
        // The rows left on the order, as stored.
        if (auto rest = parts_.Desk->OpenOrder(order.Uniq))
            parts_.Screen->ShowWorkingDocument(std::move(rest));
    }
    return bill;
}

bool TPosOrderActions::ShowIssuedDocuments() {
    if (!rights_.May(TPosRight::StatusViews))
        return false;
    TfrmDocList list(parts_.Screen, *parts_.Lists, *parts_.Prompts, rights_);
    (void)parts_.Dialogs->Run(list);
    return true;
}

std::optional<int> TPosOrderActions::AskNumber(const char* title, const std::string& prefix) {
    const auto typed = parts_.Dialogs->Amount(
        parts_.Screen, Tr(title), QString::fromStdString(prefix), 0, QString(), Money());
    // A cancel, zero or a negative amount gives none. Otherwise the typed amount is cut to whole
    // units, so a raw value of 3 * Money::kScale gives 3 and any fraction is dropped.
    if (!typed || typed->Raw() <= 0)
        return std::nullopt;
    return static_cast<int>(typed->Raw() / Money::kScale);
}

bool TPosOrderActions::StornoByNumber() {
    TReceiptByNumber receipts(*parts_.Lists, *parts_.Prompts, rights_, parts_.ReceiptDocTypeId);
    const auto number = AskNumber("Storno ", receipts.Prefix());
    // No receipt is touched when no number was typed.
    return number && receipts.Storno(*number);
}

bool TPosOrderActions::ReprintByNumber(bool design) {
    TReceiptByNumber receipts(*parts_.Lists, *parts_.Prompts, rights_, parts_.ReceiptDocTypeId);
    const auto number = AskNumber("Tiskaj dokument", receipts.Prefix());
    return number && receipts.Reprint(*number, design);
}

bool TPosOrderActions::EditByNumber() {
    TReceiptByNumber receipts(*parts_.Lists, *parts_.Prompts, rights_, parts_.ReceiptDocTypeId);
    const auto number = AskNumber("Odpri dokument", receipts.Prefix());
    // When no document is found, the caption and the screen are left as they were.
    auto document = number ? receipts.OpenForEditing(*number) : nullptr;
    if (!document)
        return false;
    sourceCaption_.clear();
    parts_.Screen->ShowWorkingDocument(std::move(document));
    return true;
}

} // namespace vesk
