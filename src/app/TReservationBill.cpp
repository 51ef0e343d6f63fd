/*
 * Fills a new bill from a hostel stay. The date parameters and booking link are set first, then
 * the plan manager adds the template lines. Only when that succeeds are the forced template and
 * the guest added.
 */
#include "app/TReservationBill.h"

#include "accommodation/THostelItem.h"
#include "accommodation/THostelPlanManager.h"
#include "documents/TDocument.h"
#include "partners/TPartner.h"

namespace vesk {

TReservationBill::TResult TReservationBill::Fill(TDocument& bill, const THostelItem& stay,
                                                 THostelPlanManager& plan,
                                                 const std::string& forceTemplate) {
    TResult result;
    // Computed before FillDocument, so the caller learns that a booking has no guests even when
    // filling fails.
    result.NoPersons = stay.Total() == 0;
    result.InternalNotes = stay.InternalNotes;
    bill.AddParam("HOSTEL_DATE_FROM", stay.DateFrom.ToDateText());
    bill.AddParam("HOSTEL_DATE_TO", stay.DateTo.ToDateText());
    bill.Link = THostelPlanManager::PlanLink(stay.Id);
    // An empty tag takes the hostel's own template.
    if (!plan.FillDocument(bill, stay, {}, 0))
        return result;
    // Added only after the template lines succeeded, so a failed fill leaves no FORCE_TEMPLATE on
    // the bill even if one was requested.
    if (!forceTemplate.empty())
        bill.AddParam("FORCE_TEMPLATE", forceTemplate);
    // A guest whose id is 0 or below is not copied as the customer.
    if (stay.Partner && stay.Partner->Id > 0)
        bill.Partner = stay.Partner->ToDocPartner();
    result.Filled = true;
    return result;
}

} // namespace vesk
