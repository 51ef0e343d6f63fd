#pragma once
// The accommodation managers of the till, made together by the composition root: the property
// with its rooms and prices, bookings and guests, the channel manager and its sync, and the key
// cards. A database without a property still gets them; they then find nothing to do.

#include "accommodation/keycards/TRfidSettings.h"

#include <memory>
#include <string>

namespace vesk {

class IClock;
class IDocEnvironment;
class IHostelBookings;
class TChannelSync;
class TDbConnection;
class TDocManager;
class TDocument;
class THostelBookingService;
class THostelDocumentsAdapter;
class THostelManager;
class THostelPartnersAdapter;
class THostelPlanManager;
class TMqttManager;
class TPartnerManager;
class TRfidManager;
class TTableManager;
struct THostelSettings;

class TAccommodationRoot {
public:
    /// What the accommodation managers use of the others; none of it is owned and all of it
    /// outlives this object. `settings` is read at every use (the login loads it).
    struct TParts {
        TDbConnection& Connection;
        TTableManager& Tables;
        TPartnerManager& Partners;
        TDocManager& Documents;
        IDocEnvironment& DocEnvironment;
        const THostelSettings& Settings;
        const IClock& Clock;
    };

    explicit TAccommodationRoot(const TParts& parts);
    ~TAccommodationRoot();
    TAccommodationRoot(const TAccommodationRoot&) = delete;
    TAccommodationRoot& operator=(const TAccommodationRoot&) = delete;

    /// Once the database settings are read: switches the channel manager on when they say so.
    void ActivateChannelManager();
    /// The login name new bookings record.
    void SetOperator(const std::string& login);
    /// The broker client the key cards announce themselves through (null: none is sent).
    void SetMqttManager(TMqttManager* mqtt);
    /// Bills the booking on the sale screen's document: the stay's lines from the hostel's
    /// document template, the guest as the partner, the stay's dates, the forced template,
    /// and the link by which the paid bill closes the stay. False (the bill untouched or
    /// only partly filled, to be dropped) when the booking or its template cannot be read.
    [[nodiscard]] bool BillBooking(TDocument& bill, int bookingId) const;

    [[nodiscard]] THostelManager& Hostels() const { return *hostels_; }
    [[nodiscard]] THostelPlanManager& Plan() const { return *plan_; }
    /// What the booking screens may do.
    [[nodiscard]] IHostelBookings& Bookings() const;
    [[nodiscard]] TRfidManager& Keycards() const { return *keycards_; }
    /// The pull on the till's timer and on demand.
    [[nodiscard]] TChannelSync& ChannelSync() const { return *channelSync_; }

private:
    const IClock& clock_;
    TTableManager& tables_;
    TRfidSettings keycardSettings_;
    std::unique_ptr<THostelManager> hostels_;
    std::unique_ptr<THostelPartnersAdapter> partners_;
    std::unique_ptr<THostelDocumentsAdapter> documents_;
    std::unique_ptr<THostelPlanManager> plan_;
    std::unique_ptr<THostelBookingService> bookings_;
    std::unique_ptr<TRfidManager> keycards_;
    std::unique_ptr<TChannelSync> channelSync_;
};

} // namespace vesk
