#pragma once

#include "accommodation/TGuest.h"
#include "accommodation/THostelItem.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vesk {

class TDbConnection;
class TQuery;

/// The SQL of bookings and guests: `hostel` (read through `view_hostel`), `hostel_guests`,
/// `hostel_guestbook` and the reservation sources. Every value is bound. A loaded booking
/// carries only the ids of its room and partner (`Resource->Id`, `Partner->Id`); the manager
/// fills them in. Loads give none and writes false when a statement failed (logged).
class THostelPlanDAL {
public:
    explicit THostelPlanDAL(TDbConnection& connection);

    [[nodiscard]] TDbConnection& Connection() const { return connection_; }

    // --- bookings -------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<THostelItem> Load(int planItemId);
    [[nodiscard]] std::unique_ptr<THostelItem> LoadExtId(const std::string& externalId);
    /// The booking of the guest-book entry that holds the key card; none if no entry does.
    [[nodiscard]] std::unique_ptr<THostelItem> LoadByKey(const std::string& key);
    /// Writes the whole row (a new id drawn for `Id` < 1 and stored back; a drawn id that
    /// another till took meanwhile is drawn again, never written over). `PAYMENT_MODE` is
    /// left to the back office.
    [[nodiscard]] bool Save(THostelItem& item);
    /// Deletes the booking's guest-book entries and the booking, in one transaction.
    [[nodiscard]] bool Delete(int planItemId);
    [[nodiscard]] bool UpdatePlanItem(int planItemId, int resourceId, TDateTime dateFrom,
                                      TDateTime dateTo);
    [[nodiscard]] bool UpdatePlanItemNotes(const THostelItem& item);
    [[nodiscard]] bool UpdateExternalId(const THostelItem& item);
    [[nodiscard]] bool ClearAllItems();

    // --- lists ----------------------------------------------------------------------------
    /// Bookings that overlap the window (both ends included), by arrival; `resourceId` and
    /// `groupId` above 0 narrow it, `filter` is searched for in the texts of the booking.
    [[nodiscard]] std::unique_ptr<TDataset> View(TDateTime dateFrom, TDateTime dateTo,
                                                 int resourceId, int groupId,
                                                 const std::string& filter);
    /// Confirmed bookings (status 2) arriving on a day between the dates.
    [[nodiscard]] std::unique_ptr<TDataset> GetCheckins(TDateTime dateFrom, TDateTime dateTo,
                                                        int hostelId, const std::string& filter);
    [[nodiscard]] std::unique_ptr<TDataset> GetCheckinsItem(int planItemId);
    [[nodiscard]] std::unique_ptr<TDataset> ViewByDoc(const std::string& link);
    /// The booking and the bookings whose parent it is, by arrival.
    [[nodiscard]] std::unique_ptr<TDataset> ViewMulti(int planItemId);
    [[nodiscard]] bool IsGroupReservation(int planItemId);
    [[nodiscard]] std::unique_ptr<TDataset> ViewSourceTypes();

    // --- guests ---------------------------------------------------------------------------
    [[nodiscard]] std::optional<TGuest> LoadGuest(int guestId);
    /// The first guest whose given (non-empty) document number and names match.
    [[nodiscard]] std::optional<TGuest> LoadGuestEx(const std::string& documentNumber,
                                                    const std::string& lastName,
                                                    const std::string& firstName);
    /// Writes the person; a new one gets the next id (redrawn on a clash). The id, 0 on
    /// failure.
    [[nodiscard]] int SaveGuest(TGuest& guest);
    /// Adds the guest to the guest book of the booking; the entry id, 0 on failure.
    [[nodiscard]] int AddToGuestBook(int planItemId, TGuest& guest);
    /// The guest-book entries of a booking, in entry order; none when the read failed.
    [[nodiscard]] std::optional<std::vector<TGuest>> LoadGuestBook(int planItemId);
    [[nodiscard]] std::unique_ptr<TDataset> ViewGuests(int planItemId);
    [[nodiscard]] bool UpdateGuestKey(int guestBookId, const std::string& keyCode);
    [[nodiscard]] bool CheckCardAllowed(const std::string& keyCode);

private:
    [[nodiscard]] std::unique_ptr<TQuery> Query(std::string sql) const;
    [[nodiscard]] std::unique_ptr<THostelItem>
    LoadWhere(const std::string& condition, const std::string& value, const std::string& what);
    [[nodiscard]] static std::unique_ptr<THostelItem> FromRow(const TQuery& query);
    [[nodiscard]] static TGuest GuestFromRow(const TQuery& query, bool bookEntry);
    [[nodiscard]] std::unique_ptr<TDataset> List(const std::string& sql,
                                                 const std::function<void(TQuery&)>& bind);

    TDbConnection& connection_;
};

} // namespace vesk
