#pragma once

#include "accommodation/THostel.h"
#include "accommodation/THostelGroup.h"
#include "accommodation/THostelPrice.h"
#include "accommodation/THostelResource.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class TDbConnection;
class TQuery;

/// The SQL of the property: `hostel_hostels`, `hostel_resources` (read through
/// `view_hostel_resources`), `hostel_groups` and the seasonal prices of resources and groups.
/// Every value is bound; column names come only from fixed lists. Loads give none and
/// writes false when a statement failed (logged).
class THostelDAL {
public:
    explicit THostelDAL(TDbConnection& connection);

    [[nodiscard]] TDbConnection& Connection() const { return connection_; }

    // --- the property ---------------------------------------------------------------------
    /// The first property row (by id) with, unless `headerOnly`, its resources in display
    /// order; none when there is no row or a read failed.
    [[nodiscard]] std::unique_ptr<THostel> LoadHostel(bool headerOnly);
    /// Writes the header (a new id for `Id` ≤ 0) and, unless `headerOnly`, makes the stored
    /// resources of the property exactly its list: rooms no longer listed are deleted, the
    /// others written with `HostelId` set. One transaction: false leaves everything as it was.
    [[nodiscard]] bool SaveHostel(THostel& hostel, bool headerOnly);
    /// Deletes the property's resources and then its row, in one transaction.
    [[nodiscard]] bool DeleteHostel(int hostelId);
    [[nodiscard]] std::unique_ptr<TDataset> ViewHostels();
    /// Id of the property whose accommodation document type is `docType`; 0 when none.
    [[nodiscard]] int GetHostelId(int docType);
    /// One column of the property row as text. Only the columns of `hostel_hostels` are
    /// accepted (letter case ignored); none for any other name, a missing row or a failure.
    [[nodiscard]] std::optional<std::string> GetHostelParam(int hostelId,
                                                            std::string_view fieldName);
    /// True for a column name `GetHostelParam` accepts.
    [[nodiscard]] static bool IsHostelColumn(std::string_view fieldName);

    // --- resources ------------------------------------------------------------------------
    [[nodiscard]] std::unique_ptr<THostelResource> LoadResource(int resourceId);
    /// The resource whose `EXTERNAL_ID` equals the text (never for an empty text or "0").
    [[nodiscard]] std::unique_ptr<THostelResource> LoadResourceExtId(const std::string& externalId);
    /// Writes the resource; a new one (`Id` < 1) gets the next id, which is stored back.
    /// `ONE_ENTITY` belongs to the back office and is left as it is.
    [[nodiscard]] bool SaveResource(THostelResource& resource);
    [[nodiscard]] bool DeleteResource(int resourceId);
    /// Rows of `view_hostel_resources` ordered by `RES_IDX`, `TITLE`. With both dates, only
    /// resources free for the whole window: a booking that is not cancelled occupies its
    /// room when it starts before `dateTo` and ends after `dateFrom` (a departure on the
    /// morning of an arrival does not clash). `hostelId` and `groupId` above 0 narrow the
    /// list; `filter` is searched for in the room's texts.
    [[nodiscard]] std::unique_ptr<TDataset> ViewResources(TDateTime dateFrom, TDateTime dateTo,
                                                          int hostelId, int groupId,
                                                          const std::string& filter);
    /// The resources inside `parentId` (rooms of an apartment), in display order.
    [[nodiscard]] std::unique_ptr<TDataset> ViewChildResources(int parentId);
    /// Every resource of the property takes the colour of its group.
    [[nodiscard]] bool UpdateColors(int hostelId);

    // --- groups ---------------------------------------------------------------------------
    /// The group with its prices; none when missing.
    [[nodiscard]] std::unique_ptr<THostelGroup> LoadGroup(int groupId);
    /// Writes the header and makes the stored prices of the group exactly its list, in one
    /// transaction. New group and price ids are stored back.
    [[nodiscard]] bool SaveGroup(THostelGroup& group);
    /// Deletes the group's prices and then its row, in one transaction.
    [[nodiscard]] bool DeleteGroup(int groupId);
    /// Groups with `GROUP_CAPACITY` (rooms of the property in the group); ids above 0 narrow.
    [[nodiscard]] std::unique_ptr<TDataset> ViewGroups(int hostelId, int groupId,
                                                       const std::string& filter);

    // --- prices ---------------------------------------------------------------------------
    [[nodiscard]] std::optional<THostelPrice> LoadPrice(int priceId);
    [[nodiscard]] bool SavePrice(THostelPrice& price);
    [[nodiscard]] bool DeletePrice(int priceId);
    [[nodiscard]] std::optional<THostelGroupPrice> LoadGroupPrice(int priceId);
    [[nodiscard]] bool SaveGroupPrice(THostelGroupPrice& price);
    [[nodiscard]] bool DeleteGroupPrice(int priceId);
    /// Prices of the resource (every resource for 0), by season start and persons. With both
    /// dates only seasons that overlap the window's days.
    [[nodiscard]] std::unique_ptr<TDataset> ViewPrices(int resourceId, TDateTime dateFrom,
                                                       TDateTime dateTo);
    [[nodiscard]] std::unique_ptr<TDataset> ViewGroupPrices(int groupId, TDateTime dateFrom,
                                                            TDateTime dateTo);
    /// Every price of a resource / a group, none when the read failed.
    [[nodiscard]] std::optional<std::vector<THostelPrice>> LoadPrices(int resourceId);
    [[nodiscard]] std::optional<std::vector<THostelGroupPrice>> LoadGroupPrices(int groupId);

private:
    [[nodiscard]] std::unique_ptr<TQuery> Query(std::string sql) const;
    [[nodiscard]] static THostelResource ResourceFromRow(const TQuery& query);
    [[nodiscard]] bool WriteHostel(THostel& hostel);
    [[nodiscard]] bool WriteGroupHeader(THostelGroup& group);
    [[nodiscard]] bool RunDelete(const std::string& sql, int id);
    [[nodiscard]] std::unique_ptr<TDataset> ViewSeasons(std::string_view table,
                                                        std::string_view ownerColumn, int ownerId,
                                                        TDateTime dateFrom, TDateTime dateTo);

    TDbConnection& connection_;
};

} // namespace vesk
