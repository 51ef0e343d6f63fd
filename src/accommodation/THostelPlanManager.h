#pragma once

#include "accommodation/IChannelManager.h"
#include "accommodation/TGuest.h"
#include "accommodation/THostelItem.h"
#include "accommodation/THostelPlanDAL.h"
#include "config/THostelSettings.h"
#include "data/Money.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IClock;
class IHostelDocuments;
class IHostelPartners;
class TDbConnection;
class TDocument;
class THostelManager;
class TTableManager;

/// Tourist-tax classes (keys of `type_hostel_turtax`).
inline constexpr int kTurTaxChild = 1;        ///< up to the children's age
inline constexpr int kTurTaxYouth = 11;       ///< above it, below the adult age
inline constexpr int kTurTaxAssociation = 12; ///< youth-hostel federation members
inline constexpr int kTurTaxAdult = 17;

/// What deleting a booking did beyond the booking itself.
struct THostelDeleteResult {
    bool Deleted = false;
    /// Bills of the booking registered with the tax authority: never deleted with it. The
    /// operator is told to cancel them with a cancellation bill when the stay is not paid.
    std::vector<std::string> KeptInvoices;
};

/// The rules around bookings and guests: loading them with their room and guest partner,
/// saving (and pushing to the channel manager), pulling the channel manager's reservations,
/// deleting, moving, billing a stay into a document with the tourist tax, and closing the
/// stay when its bill is paid. One per process; returned objects belong to the caller.
class THostelPlanManager {
public:
    /// Builds a channel-manager client for the type named by `CHANNEL_MANAGER_TYPE`
    /// ("SMOOBU", "BENTRAL"); null for a type it does not know.
    using TChannelManagerFactory =
        std::function<std::unique_ptr<IChannelManager>(const std::string& type)>;

    /// None of the collaborators is owned; all must outlive the manager.
    THostelPlanManager(TDbConnection& connection, THostelManager& hostels,
                       IHostelPartners& partners, IHostelDocuments& documents,
                       TTableManager& tables, const THostelSettings& settings, const IClock& clock);
    ~THostelPlanManager();
    THostelPlanManager(const THostelPlanManager&) = delete;
    THostelPlanManager& operator=(const THostelPlanManager&) = delete;

    /// The login name written to `USER_OWNER` of new bookings.
    void SetCurrentUser(std::string login) { currentUser_ = std::move(login); }
    void SetChannelManagerFactory(TChannelManagerFactory factory) {
        channelFactory_ = std::move(factory);
    }

    // --- channel manager --------------------------------------------------------------------
    /// Switches the channel manager on when the settings say so, creating its client for the
    /// configured type; an unknown type leaves it off (logged). The client gets the API key
    /// of the settings and the reservation sources.
    void ActivateChannelManager();
    /// Takes the client over directly (tests, tools) and switches the manager on.
    void SetChannelManager(std::unique_ptr<IChannelManager> client);
    [[nodiscard]] bool UsingChannelManager() const { return usingChannelManager_; }
    [[nodiscard]] IChannelManager* ChannelManager() const { return channelManager_.get(); }
    /// Pulls the reservations of the synchronised rooms between the dates into `hostel`:
    /// the channel manager wins, a reservation whose hash equals the local booking's is not
    /// written, a cancelled one deletes the local booking. True when nothing failed (and
    /// when no channel manager is in use). A pull that could not read every room writes
    /// what it read but deletes nothing; a local booking the channel manager overwrites is
    /// logged with what it lost. `progress` hears of each room before it is read.
    [[nodiscard]] bool GetChannelReservations(TDateTime dateFrom, TDateTime dateTo,
                                              const TChannelPullObserver& progress = {});

    // --- bookings ---------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<THostelItem> Load(int planItemId);
    [[nodiscard]] std::unique_ptr<THostelItem> LoadExtId(const std::string& externalId);
    [[nodiscard]] std::unique_ptr<THostelItem> LoadByKey(const std::string& key);
    /// An unsaved booking of the room, owned by the current user, entered now.
    [[nodiscard]] std::unique_ptr<THostelItem> New(int resourceId);
    /// Writes the booking (pushing a reservation to the channel manager when reserving);
    /// its id, 0 when the write failed.
    [[nodiscard]] int Save(THostelItem& item, THostelItemAction action);
    [[nodiscard]] int SaveMulti(THostelItem& item, THostelItemAction action);
    [[nodiscard]] int ProcessReservations(THostelItem& item);
    /// Deletes the booking and the other bookings of its group, cancelling them at the
    /// channel manager unless `onlyInternal`. Bills linked to them are never deleted.
    [[nodiscard]] THostelDeleteResult Delete(int planItemId, bool onlyInternal);
    /// Moves a booking (and the group members with its old dates); its id, 0 on failure.
    [[nodiscard]] int UpdatePlanItem(int itemId, int newResourceId, TDateTime newStartDate,
                                     TDateTime newEndDate);
    [[nodiscard]] bool UpdatePlanItemNotes(const THostelItem& item) {
        return dal_->UpdatePlanItemNotes(item);
    }
    [[nodiscard]] bool UpdateExternalId(const THostelItem& item) {
        return dal_->UpdateExternalId(item);
    }
    /// The room of the booking becomes ready when it was waiting for cleaning.
    [[nodiscard]] bool ProcessCleaningDone(const THostelItem& item);
    [[nodiscard]] bool ClearAllItems() { return dal_->ClearAllItems(); }

    // --- lists ------------------------------------------------------------------------------
    /// Bookings touching the window; the partner and property arguments add no condition.
    [[nodiscard]] std::unique_ptr<TDataset> View(int partnerId, TDateTime dateFrom,
                                                 TDateTime dateTo, int hostelId, int groupId,
                                                 int resourceId, const std::string& filter);
    [[nodiscard]] std::unique_ptr<TDataset> GetCheckins(TDateTime dateFrom, TDateTime dateTo,
                                                        int hostelId, const std::string& filter) {
        return dal_->GetCheckins(dateFrom, dateTo, hostelId, filter);
    }
    [[nodiscard]] std::unique_ptr<TDataset> GetCheckinsItem(int planItemId) {
        return dal_->GetCheckinsItem(planItemId);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewByDoc(const std::string& link) {
        return dal_->ViewByDoc(link);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewMulti(int planItemId) {
        return dal_->ViewMulti(planItemId);
    }
    [[nodiscard]] bool IsGroupReservation(int planItemId) {
        return dal_->IsGroupReservation(planItemId);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewSourceTypes() { return dal_->ViewSourceTypes(); }
    /// The booking id of a link text ("HOSTEL:" and the id); 0 when there is none.
    [[nodiscard]] static int GetDocId(const std::string& planLink);
    /// "HOSTEL:" and the id.
    [[nodiscard]] static std::string PlanLink(int planItemId);

    // --- billing ----------------------------------------------------------------------------
    /// Bills the stay into the document from the template `tag` (the property's template
    /// when empty): one line per template row, quantities from the stay's nights and persons,
    /// the room's price from the booking's total, the tourist tax per age class, and the
    /// parameter `HOSTEL_DAYS`. False when the template has no rows.
    [[nodiscard]] bool FillDocument(TDocument& document, const THostelItem& item,
                                    const std::string& tag, int productId);
    /// When `HOSTEL_BILL_CLOSE` is "1" and the saved document is linked to a booking, that
    /// booking is closed. True when a booking was closed.
    [[nodiscard]] bool CloseBookingOfDocument(const TDocument& document);

    // --- tourist tax ------------------------------------------------------------------------
    /// The class of a guest born on `birthDate`, by age in whole years today.
    [[nodiscard]] int GetTurTaxId(TDateTime birthDate, bool iyhfMember) const;
    /// `value` × the class's percentage ÷ 100 (rounded to 4 decimals); 0 for an unknown class.
    [[nodiscard]] Money GetTurTaxValue(int turTaxTypeId, Money value);

    // --- guests -----------------------------------------------------------------------------
    [[nodiscard]] std::optional<TGuest> LoadGuest(int guestId) { return dal_->LoadGuest(guestId); }
    [[nodiscard]] std::optional<TGuest> LoadGuestEx(const std::string& documentNumber,
                                                    const std::string& lastName,
                                                    const std::string& firstName) {
        return dal_->LoadGuestEx(documentNumber, lastName, firstName);
    }
    [[nodiscard]] int SaveGuest(TGuest& guest) { return dal_->SaveGuest(guest); }
    /// Enters the guest (saved first when new) in the guest book of the booking, with the
    /// tourist-tax class of their age; the entry id, 0 on failure.
    [[nodiscard]] int AddGuest(const THostelItem& item, TGuest& guest);
    [[nodiscard]] std::unique_ptr<TDataset> ViewGuests(int planItemId) {
        return dal_->ViewGuests(planItemId);
    }
    [[nodiscard]] bool UpdateGuestKey(int guestBookId, const std::string& keyCode) {
        return dal_->UpdateGuestKey(guestBookId, keyCode);
    }
    [[nodiscard]] bool CheckCardAllowed(const std::string& keyCode) {
        return dal_->CheckCardAllowed(keyCode);
    }

    [[nodiscard]] THostelPlanDAL& DAL() { return *dal_; }

private:
    struct TTurTaxClass {
        int Id = 0;
        std::string Description;
        double Percent = 0;
        int ProductId = 0;
    };

    void Complete(THostelItem& item);
    [[nodiscard]] std::vector<TChannelSource> SourceTypes();
    void PushToChannelManager(THostelItem& item, bool datesChanged);
    void CancelAtChannelManager(const THostelItem& item, bool onlyInternal);
    [[nodiscard]] bool DeleteOne(int planItemId, THostelDeleteResult& result);
    [[nodiscard]] std::optional<TTurTaxClass> TurTaxClass(int turTaxTypeId);
    [[nodiscard]] TDateTime Now() const;

    std::unique_ptr<THostelPlanDAL> dal_;
    THostelManager& hostels_;
    IHostelPartners& partners_;
    IHostelDocuments& documents_;
    TTableManager& tables_;
    const THostelSettings& settings_;
    const IClock& clock_;
    std::string currentUser_;
    TChannelManagerFactory channelFactory_;
    std::unique_ptr<IChannelManager> channelManager_;
    bool usingChannelManager_ = false;
};

} // namespace vesk
