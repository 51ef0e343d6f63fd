/*
 * Derives the sale screen's enabled and visible actions from one set of inputs in two passes.
 * UpdateActions sets all of them from the document's state and the rights, then ApplyCurrentRow
 * overwrites adding, quantity, delete and discounts for the current row. Compute runs them in that
 * order; the reverse would let the first pass undo the row rules.
 */
#include "sale/TSaleActions.h"

#include "sale/TPosRights.h"

namespace vesk {

TSaleActionState TSaleActions::UpdateActions(const TSaleActionInputs& in) {
    const bool h = in.HasRows;
    const bool o = in.IsOrder;
    const bool a = in.IsPowerUser;
    // The screen knows power (power user or administrator) only; that is all these rights ask.
    const TPosRights rights({false, a}, {in.NoStorno, in.NoReprint, in.HidePosStatus});
    TSaleActionState s;
    s.LogOff = !h && !o;
    s.Quantity = h;
    s.DeleteRow = h;
    s.Notes = h;
    s.ItemNote = h;
    s.DividerVisible = in.HasDivider;
    s.Divider = h;
    s.Discounts = h && in.CanAddDiscount();
    s.DailyClose = !h;
    s.Save = h || o;
    s.Discard = h || o;
    s.EditByNumber = !h && rights.May(TPosRight::EditByNumber) && in.CanEdit;
    s.EditLast = !h && in.HasLastDocument && in.CanEdit;
    s.Storno = !h && rights.May(TPosRight::Storno);
    s.Reprint = !h && rights.May(TPosRight::Reprint);
    s.EditTheme = !h && rights.May(TPosRight::EditTheme);
    s.AddItem = h;
    // Example: with rows on an order, MakeBill and PartialPaymentVisible are on, and LogOff and
    // ChooseTable are off.
    s.ChooseTable = !h && !o;
    s.MakeBill = h && o;
    s.MoveToOrderVisible = h && !o && in.ShowMoveToOrder;
    s.PartialPaymentVisible = h && o;
    s.SaveIntoOtherVisible = h && o && in.CreateCustomDoc;
    s.DocumentList = rights.May(TPosRight::StatusViews);
    return s;
}

void TSaleActions::ApplyCurrentRow(const TSaleActionInputs& in, TSaleActionState& s) {
    const bool h = in.HasRows;
    if (in.WorkingOnOrder) {
        const bool mayChange = h && (in.AllowDiscounts || in.IsPowerUser);
        s.AddItem = mayChange;
        s.Quantity = mayChange;
        // On an order an ordinary operator may delete only a new row; power users may delete any.
        s.DeleteRow = h && (in.CurrentRowIsNew || in.IsPowerUser);
        s.Discounts = mayChange;
        return;
    }
    s.AddItem = h;
    s.Quantity = h;
    s.DeleteRow = h;
    s.Discounts = h && in.CanAddDiscount();
}

TSaleActionState TSaleActions::Compute(const TSaleActionInputs& inputs) {
    TSaleActionState state = UpdateActions(inputs);
    ApplyCurrentRow(inputs, state);
    return state;
}

} // namespace vesk
