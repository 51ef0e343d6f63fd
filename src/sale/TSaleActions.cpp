#include "sale/TSaleActions.h"

namespace vesk {

TSaleActionState TSaleActions::UpdateActions(const TSaleActionInputs& in) {
    const bool h = in.HasRows;
    const bool o = in.IsOrder;
    const bool a = in.IsPowerUser;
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
    s.EditByNumber = !h && a && in.CanEdit;
    s.EditLast = !h && in.HasLastDocument && in.CanEdit;
    s.Storno = !h && (!in.NoStorno || a);
    s.Reprint = !h && (!in.NoReprint || a);
    s.EditTheme = !h && a;
    s.AddItem = h;
    s.ChooseTable = !h && !o;
    s.MakeBill = h && o;
    s.MoveToOrderVisible = h && !o && in.ShowMoveToOrder;
    s.PartialPaymentVisible = h && o;
    s.SaveIntoOtherVisible = h && o && in.CreateCustomDoc;
    return s;
}

void TSaleActions::ApplyCurrentRow(const TSaleActionInputs& in, TSaleActionState& s) {
    const bool h = in.HasRows;
    if (in.WorkingOnOrder) {
        const bool mayChange = h && (in.AllowDiscounts || in.IsPowerUser);
        s.AddItem = mayChange;
        s.Quantity = mayChange;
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
