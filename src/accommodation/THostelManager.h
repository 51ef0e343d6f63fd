#pragma once

#include "accommodation/THostel.h"
#include "accommodation/THostelDAL.h"
#include "accommodation/THostelGroup.h"
#include "accommodation/THostelPrice.h"
#include "accommodation/THostelResource.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TDbConnection;

/// The property of this database (the first row of `hostel_hostels`) with its rooms,
/// groups and seasonal prices. The property and its rooms are read once and kept for the
/// run: bookings, the channel manager and the door readers look rooms up in that cache.
/// Maintenance writes go to the database and do not change the cache. Objects handed out
/// are copies that belong to the caller; "none" means not found or a failed read (logged).
class THostelManager {
public:
    /// Loads the property with its rooms. `connection` is not owned.
    explicit THostelManager(TDbConnection& connection);
    THostelManager(const THostelManager&) = delete;
    THostelManager& operator=(const THostelManager&) = delete;

    // --- the cached property --------------------------------------------------------------
    /// The cached property, read now when the start found none; null when there is none.
    [[nodiscard]] const THostel* Hostel();
    [[nodiscard]] const THostel* GetHostel() { return Hostel(); }
    /// A copy of the cached property (the id is not used: there is one per database).
    [[nodiscard]] std::unique_ptr<THostel> LoadHostel(int hostelId, bool headerOnly);
    /// The property's document type for bills, 0 when none is set or there is no property.
    [[nodiscard]] int GetHostelDocType(int hostelId = 0);
    [[nodiscard]] std::string GetHostelName(int hostelId = 0);
    [[nodiscard]] std::string GetHostelTemplateTag(int hostelId = 0);
    /// The property billed with `docType`, 0 when none.
    [[nodiscard]] int GetHostelId(int docType) { return dal_->GetHostelId(docType); }
    /// One column of the property row as text (only columns of `hostel_hostels`).
    [[nodiscard]] std::optional<std::string> GetHostelParam(int hostelId,
                                                            std::string_view fieldName) {
        return dal_->GetHostelParam(hostelId, fieldName);
    }

    // --- rooms ----------------------------------------------------------------------------
    /// A fresh copy from the database.
    [[nodiscard]] std::unique_ptr<THostelResource> LoadResource(int resourceId);
    /// A copy of the cached room; read from the database when the cache has none.
    [[nodiscard]] std::unique_ptr<THostelResource> LoadCachedResource(int resourceId);
    /// The room the channel manager calls `externalId`, found in the cache and read fresh;
    /// none without a query when no cached room carries that id (or it is empty or "0").
    [[nodiscard]] std::unique_ptr<THostelResource> LoadResourceExtId(const std::string& externalId);

    // --- maintenance ----------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<THostel> NewHostel() const;
    [[nodiscard]] std::unique_ptr<THostel> UseHostel(int hostelId);
    [[nodiscard]] bool SaveHostel(THostel& hostel, bool headerOnly) {
        return dal_->SaveHostel(hostel, headerOnly);
    }
    [[nodiscard]] bool DeleteHostel(int hostelId) { return dal_->DeleteHostel(hostelId); }
    [[nodiscard]] std::unique_ptr<TDataset> ViewHostels() { return dal_->ViewHostels(); }

    /// A new room of the cached property: capacity 1, active, entered now.
    [[nodiscard]] std::unique_ptr<THostelResource> NewResource();
    /// A copy of a stored room to be saved as a new one.
    [[nodiscard]] std::unique_ptr<THostelResource> UseResource(int resourceId);
    [[nodiscard]] bool SaveResource(THostelResource& resource) {
        return dal_->SaveResource(resource);
    }
    [[nodiscard]] bool DeleteResource(int resourceId) { return dal_->DeleteResource(resourceId); }
    /// Rooms (free for the whole window when both dates are given); see `THostelDAL`.
    [[nodiscard]] std::unique_ptr<TDataset> ViewResources(TDateTime dateFrom, TDateTime dateTo,
                                                          int hostelId, int groupId,
                                                          const std::string& filter) {
        return dal_->ViewResources(dateFrom, dateTo, hostelId, groupId, filter);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewChildResources(int parentId) {
        return dal_->ViewChildResources(parentId);
    }

    [[nodiscard]] std::unique_ptr<THostelGroup> NewGroup() const;
    [[nodiscard]] std::unique_ptr<THostelGroup> UseGroup(int groupId);
    [[nodiscard]] std::unique_ptr<THostelGroup> LoadGroup(int groupId) {
        return dal_->LoadGroup(groupId);
    }
    [[nodiscard]] bool SaveGroup(THostelGroup& group) { return dal_->SaveGroup(group); }
    [[nodiscard]] bool DeleteGroup(int groupId) { return dal_->DeleteGroup(groupId); }
    [[nodiscard]] std::unique_ptr<TDataset> ViewGroups(int hostelId, int groupId,
                                                       const std::string& filter) {
        return dal_->ViewGroups(hostelId, groupId, filter);
    }
    [[nodiscard]] bool UpdateColors(int hostelId) { return dal_->UpdateColors(hostelId); }

    [[nodiscard]] std::optional<THostelPrice> LoadPrice(int priceId) {
        return dal_->LoadPrice(priceId);
    }
    [[nodiscard]] bool SavePrice(THostelPrice& price) { return dal_->SavePrice(price); }
    [[nodiscard]] bool DeletePrice(int priceId) { return dal_->DeletePrice(priceId); }
    [[nodiscard]] std::unique_ptr<TDataset> ViewPrices(int resourceId, TDateTime dateFrom,
                                                       TDateTime dateTo) {
        return dal_->ViewPrices(resourceId, dateFrom, dateTo);
    }
    [[nodiscard]] std::unique_ptr<TDataset> ViewGroupPrices(int groupId, TDateTime dateFrom,
                                                            TDateTime dateTo) {
        return dal_->ViewGroupPrices(groupId, dateFrom, dateTo);
    }

    /// The price of one night in the room for `persons` on `date`: from the group's prices
    /// when the room takes group prices, else from its own. Among the seasons that cover the
    /// date, the one for exactly that many persons, else the smallest above, else the
    /// largest below. None when no season covers the date or a read failed.
    [[nodiscard]] std::optional<Money> GetResourcePrice(const THostelResource& resource,
                                                        TDateTime date, int persons);

    [[nodiscard]] THostelDAL& DAL() { return *dal_; }

private:
    std::unique_ptr<THostelDAL> dal_;
    std::unique_ptr<THostel> hostel_;
};

} // namespace vesk
