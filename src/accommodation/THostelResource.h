#pragma once

#include "data/TDateTime.h"

#include <cstdint>
#include <string>

namespace vesk {

/// Housekeeping state of a room, stored as its ordinal in `STATUS`.
enum class THostelResourceStatus { hrsReady = 0, hrsInUse = 1, hrsForCleaning = 2 };

/// One unit that is booked: a room, an apartment or a bed. A plain value: copies are
/// independent, so handing one out never exposes the manager's cache.
class THostelResource {
public:
    /// Background colour of an info tip (BGR, as the planner stores colours): new rooms
    /// take it until someone chooses their own.
    static constexpr std::int64_t kInfoTipColor = 0xE1FFFF;

    int Id = 0; ///< 0 for a resource never saved
    int ParentId = 0;
    int Idx = 0;
    int HostelId = 0;
    int GroupId = 0;
    std::string Title;
    std::string Description;
    THostelResourceStatus Status = THostelResourceStatus::hrsReady;
    int Capacity = 1;
    TDateTime EntryDate;
    TDateTime AvailableFrom;
    TDateTime AvailableTo;
    std::string UserOwner;
    std::string UserAssigned;
    std::int64_t Color = kInfoTipColor;
    bool Active = true;
    bool SendData = false;
    bool DayDelay = false;
    std::string ExternalId; ///< id at the channel manager; empty or "0" = not synchronised
    std::string Notes;
    int CardReaderId = 0; ///< door reader, 0 for none
    bool GroupPrices = false;
    bool OneEntity = false; ///< maintained by the back office; never written here
    std::string Param1, Param2, Param3, Param4, Param5, Param6;

    /// A copy of every property.
    [[nodiscard]] THostelResource Clone() const { return *this; }
    /// True when the channel manager knows this resource.
    [[nodiscard]] bool IsSynchronised() const { return !ExternalId.empty() && ExternalId != "0"; }
};

} // namespace vesk
