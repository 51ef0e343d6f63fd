#pragma once
// "Izberi rezervacijo": a stay chosen from the bookings becomes the bill on the sale screen.

#include <string>

namespace vesk {

class TDocument;
class THostelItem;
class THostelPlanManager;

class TReservationBill {
public:
    struct TResult {
        bool Filled = false;       ///< the stay's lines are on the bill
        bool NoPersons = false;    ///< the booking names no guests: the tourist tax is typed
        std::string InternalNotes; ///< shown to the operator after "Interne opombe:"
    };

    /// Fills `bill` (a new receipt) for `stay`: its dates as parameters, the link to the
    /// booking (so the booking is closed with the bill when the till is set so), the lines of
    /// the hostel's template, `FORCE_TEMPLATE` when `forceTemplate` is set, and the stay's
    /// guest as the customer. Nothing but the flags is set when the template has no lines.
    [[nodiscard]] static TResult Fill(TDocument& bill, const THostelItem& stay,
                                      THostelPlanManager& plan, const std::string& forceTemplate);
};

} // namespace vesk
