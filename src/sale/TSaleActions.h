#pragma once

namespace vesk {

/// What decides which actions of the sale screen may run.
struct TSaleActionInputs {
    bool HasRows = false;         ///< H
    bool IsOrder = false;         ///< O: the document type is the order type
    bool IsPowerUser = false;     ///< A: power user or administrator
    bool CanEdit = true;          ///< E: the type's properties lack "NO_EDIT"
    bool AllowDiscounts = true;   ///< server setting
    bool HasDivider = false;      ///< ITEM_DIVIDER_ID above 0
    bool HasLastDocument = false; ///< a document was saved on this screen
    bool NoStorno = false;
    bool NoReprint = false;
    bool HidePosStatus = false;
    bool ShowMoveToOrder = false;
    bool CreateCustomDoc = false;
    bool WorkingOnOrder = false; ///< a table or named order is shown
    bool CurrentRowIsNew = false;

    /// Discounts are for everybody when allowed, otherwise for power users.
    [[nodiscard]] bool CanAddDiscount() const { return AllowDiscounts || IsPowerUser; }
};

/// Enabled (and, where named so, visible) state of each action.
struct TSaleActionState {
    bool LogOff = false;
    bool Quantity = false;
    bool DeleteRow = false;
    bool Notes = false;
    bool ItemNote = false;
    bool DividerVisible = false;
    bool Divider = false;
    bool Discounts = false; ///< the two row discounts, the line amount, both document discounts
    bool DailyClose = false;
    bool Save = false;
    bool Discard = false;
    bool EditByNumber = false;
    bool EditLast = false;
    bool Storno = false;
    bool Reprint = false;
    bool EditTheme = false;
    bool AddItem = false;
    bool ChooseTable = false; ///< and the open orders
    bool MakeBill = false;
    bool MoveToOrderVisible = false;
    bool PartialPaymentVisible = false;
    bool SaveIntoOtherVisible = false;
    /// The issued documents (a tap on "Za plačilo", "Izdani dokumenti").
    bool DocumentList = false;

    bool operator==(const TSaleActionState&) const = default;
};

/// The enabling rules of the sale screen's actions.
class TSaleActions {
public:
    /// The state after any change of the document.
    [[nodiscard]] static TSaleActionState UpdateActions(const TSaleActionInputs& inputs);
    /// Adjusts adding, quantity, delete and discounts to the current row: on an order only
    /// new rows may be deleted by an ordinary operator, and changes follow the discount right.
    static void ApplyCurrentRow(const TSaleActionInputs& inputs, TSaleActionState& state);
    /// Both, in that order: what the screen shows.
    [[nodiscard]] static TSaleActionState Compute(const TSaleActionInputs& inputs);
};

} // namespace vesk
