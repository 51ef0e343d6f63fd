/*
 * Builds the accommodation managers from the shared parts so that each one gets references to
 * those made before it. The hostel manager comes first, then the partner and document adapters,
 * then the plan manager that takes all three. Bookings, key cards and channel sync are built on
 * the plan last. The root owns each manager through a unique_ptr and hands out references. The
 * plan also receives a factory that makes channel manager clients on demand, and BillBooking fills
 * a sale document from a stay the plan manager loads.
 */
#include "core/TAccommodationRoot.h"

#include "accommodation/THostelBookingService.h"
#include "accommodation/THostelDocumentsAdapter.h"
#include "accommodation/THostelManager.h"
#include "accommodation/THostelPartnersAdapter.h"
#include "accommodation/THostelPlanManager.h"
#include "accommodation/channels/TBaseRestManager.h"
#include "accommodation/channels/TChannelManagerFactory.h"
#include "accommodation/channels/TChannelSync.h"
#include "accommodation/keycards/TRfidManager.h"
#include "core/DocRecords.h"
#include "data/TTableManager.h"
#include "documents/TDocument.h"
#include "log/Log.h"

namespace vesk {

TAccommodationRoot::TAccommodationRoot(const TParts& parts)
    : clock_(parts.Clock)
    , tables_(parts.Tables) {
    // The key card settings are loaded before the key card manager is made from them.
    keycardSettings_.LoadDb(parts.Tables);
    hostels_ = std::make_unique<THostelManager>(parts.Connection);
    partners_ = std::make_unique<THostelPartnersAdapter>(parts.Partners);
    documents_ = std::make_unique<THostelDocumentsAdapter>(parts.Documents, parts.DocEnvironment);
    plan_ =
        std::make_unique<THostelPlanManager>(parts.Connection, *hostels_, *partners_, *documents_,
                                             parts.Tables, parts.Settings, parts.Clock);
    // The lambda keeps a raw pointer to the hostel manager. hostels_ is declared before plan_, so
    // it is destroyed after the plan that holds this factory.
    plan_->SetChannelManagerFactory([hostels = hostels_.get()](const std::string& type) {
        // The service's own address, the system's certificate authorities.
        auto client = TChannelManagerFactory::Create(type, hostels->Hostel(), {});
        // Only clients built on the REST manager get the notice sink; any other client is returned
        // as the factory made it.
        if (auto* rest = dynamic_cast<TBaseRestManager*>(client.get()))
            rest->SetOperatorNotice(
                [](const std::string& text) { LogMessage(3, "(ChannelManager) " + text); });
        return client;
    });
    // Bookings, key cards and sync are declared after plan_, so they are destroyed before the plan
    // they reference.
    bookings_ = std::make_unique<THostelBookingService>(*plan_, *hostels_, parts.Clock);
    keycards_ = std::make_unique<TRfidManager>(parts.Connection, parts.Clock, keycardSettings_);
    channelSync_ = std::make_unique<TChannelSync>(*plan_, parts.Clock);
}

TAccommodationRoot::~TAccommodationRoot() = default;

void TAccommodationRoot::ActivateChannelManager() {
    plan_->ActivateChannelManager();
}

void TAccommodationRoot::SetOperator(const std::string& login) {
    plan_->SetCurrentUser(login);
}

void TAccommodationRoot::SetMqttManager(TMqttManager* mqtt) {
    keycards_->SetMqttManager(mqtt);
}

bool TAccommodationRoot::BillBooking(TDocument& bill, int bookingId) const {
    const auto stay = plan_->Load(bookingId);
    if (!stay || !plan_->FillDocument(bill, *stay, {}, 0))
        return false;
    // Removing before adding makes a second call replace the value rather than add a duplicate
    // parameter; a missing parameter on removal is ignored.
    const auto setParam = [&bill](const std::string& name, const std::string& value) {
        (void)bill.RemoveParam(name);
        (void)bill.AddParam(name, value);
    };
    // Without the link the paid bill could not close the stay it was made for.
    bill.Link = THostelPlanManager::PlanLink(bookingId);
    setParam("HOSTEL_DATE_FROM", stay->DateFrom.ToDateText());
    setParam("HOSTEL_DATE_TO", stay->DateTo.ToDateText());
    // An empty variable leaves whatever FORCE_TEMPLATE the filled document already has.
    const std::string forced = tables_.GetVariable("FORCE_TEMPLATE", false);
    if (!forced.empty())
        setParam("FORCE_TEMPLATE", forced);
    // A stay with no partner, or one whose id is 0 or below, leaves the partner FillDocument set.
    if (stay->Partner && stay->Partner->Id > 0)
        bill.Partner = ToDocPartner(*stay->Partner);
    return true;
}

IHostelBookings& TAccommodationRoot::Bookings() const {
    return *bookings_;
}

} // namespace vesk
