#pragma once

// The sale screen's order actions: "Izberi mizo", "Odprta naročila", "Prenesi na naročilo",
// "Izdelaj račun", "Delno plačilo" and the issued documents. Each opens its list dialog and
// puts what the operator chose on the screen; the rules are TOrderDesk's and the lists'.

#ifndef Q_MOC_RUN
#include "sale/TOrderBilling.h"
#include "sale/TPosRights.h"
#endif

#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IDocListPrompts;
class IDocListServices;
class IFloorPlanServices;
class ISalePrompts;
class TOrderDesk;
class TfrmPOS;

class TPosOrderActions {
public:
    /// What the actions work with; none is owned, all outlive this.
    struct TParts {
        TfrmPOS* Screen = nullptr;
        TOrderDesk* Desk = nullptr;
        IDocListServices* Lists = nullptr;
        IFloorPlanServices* Plan = nullptr;
        IDocListPrompts* Prompts = nullptr;
        ISalePrompts* Dialogs = nullptr;
        int OrderDocTypeId = 0;
        int ReceiptDocTypeId = 1; ///< `DefaultDocTypeId`
    };

    TPosOrderActions(TParts parts, TPosRights rights);

    /// "Izberi mizo": the chosen table's order becomes the working document; on cancel a
    /// new receipt starts. True when a table was chosen.
    bool ChooseTable();
    /// "Odprta naročila": the chosen named order becomes the working document.
    bool ChooseNamedOrder();
    /// "Prenesi na naročilo": the items on the screen go onto the chosen table's order, which
    /// becomes the working document.
    bool MoveToOrder();
    /// "Izdelaj račun": the order on the screen becomes a bill; the bill's id, 0 when none.
    int MakeBill(bool chooseType);
    /// "Delno plačilo": the ticked rows become a bill; the bill's id, 0 when none.
    int PayPart();
    /// A tap on "Za plačilo": today's receipts, when the operator may see them.
    bool ShowIssuedDocuments();
    /// "Storno dokumenta", "Ponovni izpis" and "Popravi račun": the receipt's number is asked
    /// after the year and type ("2026-01-"). True when done.
    bool StornoByNumber();
    bool ReprintByNumber(bool design);
    bool EditByNumber();

    /// The table or order shown ("Miza 5", an order's name); empty on a receipt.
    [[nodiscard]] const std::string& SourceCaption() const { return sourceCaption_; }
    [[nodiscard]] const TPosRights& Rights() const { return rights_; }

private:
    void AfterBilling(TBillingResult& result);
    void Show(const std::vector<std::string>& texts);
    /// The number typed after the prefix; none when cancelled.
    [[nodiscard]] std::optional<int> AskNumber(const char* title, const std::string& prefix);

    TParts parts_;
    TPosRights rights_;
    std::string sourceCaption_;
};

} // namespace vesk
