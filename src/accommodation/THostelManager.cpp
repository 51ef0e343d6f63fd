/*
 * Serves the property and its rooms from a copy read at construction and reached through Hostel(),
 * which retries the read while none is held. Room lookups try that cache before the database, and
 * maintenance calls go straight to the data layer. The New and Use helpers build objects with
 * zeroed ids, so the data layer's save stores them as new rows. GetResourcePrice reads prices from
 * the database on each call and picks one with PickPrice.
 */
#include "accommodation/THostelManager.h"

#include "data/TDbConnection.h"

#include <algorithm>
#include <vector>

namespace vesk {
namespace {

// Picks a season price for the number of persons (see GetResourcePrice).
template <typename Price>
std::optional<Money> PickPrice(const std::vector<Price>& prices, TDateTime date, int persons) {
    // Walks the list once and keeps the first exact match, the nearest count above and the nearest
    // count below. When counts are equal, the earlier season wins. For example, persons 3 with
    // seasons for 2, 4 and 5 gives 4.
    const Price* exact = nullptr;
    const Price* above = nullptr;
    const Price* below = nullptr;
    for (const auto& price : prices) {
        if (!price.Covers(date))
            continue;
        if (price.Persons == persons && !exact)
            exact = &price;
        else if (price.Persons > persons && (!above || price.Persons < above->Persons))
            above = &price;
        else if (price.Persons < persons && (!below || price.Persons > below->Persons))
            below = &price;
    }
    const Price* chosen = exact ? exact : above ? above : below;
    if (!chosen)
        return std::nullopt;
    return chosen->Price;
}

} // namespace

// dal_ is declared before hostel_, so it exists before LoadHostel runs. A failed load leaves
// hostel_ null for Hostel() to retry.
THostelManager::THostelManager(TDbConnection& connection)
    : dal_(std::make_unique<THostelDAL>(connection))
    , hostel_(dal_->LoadHostel(false)) {}

const THostel* THostelManager::Hostel() {
    if (!hostel_)
        hostel_ = dal_->LoadHostel(false);
    return hostel_.get();
}

std::unique_ptr<THostel> THostelManager::LoadHostel(int /*hostelId*/, bool headerOnly) {
    const THostel* hostel = Hostel();
    if (!hostel)
        return nullptr;
    // The copy belongs to the caller, so clearing its rooms leaves the cache untouched.
    auto copy = std::make_unique<THostel>(*hostel);
    if (headerOnly)
        copy->Resources.clear();
    return copy;
}

int THostelManager::GetHostelDocType(int /*hostelId*/) {
    const THostel* hostel = Hostel();
    // A negative document type is also reported as 0.
    return hostel && hostel->DocType > 0 ? hostel->DocType : 0;
}

std::string THostelManager::GetHostelName(int /*hostelId*/) {
    const THostel* hostel = Hostel();
    return hostel ? hostel->Description : std::string();
}

std::string THostelManager::GetHostelTemplateTag(int /*hostelId*/) {
    const THostel* hostel = Hostel();
    return hostel ? hostel->TemplateTag : std::string();
}

std::unique_ptr<THostelResource> THostelManager::LoadResource(int resourceId) {
    return dal_->LoadResource(resourceId);
}

std::unique_ptr<THostelResource> THostelManager::LoadCachedResource(int resourceId) {
    // A room saved after the cache was read is found only by the fallback query.
    if (const THostel* hostel = Hostel())
        if (const auto* cached = hostel->FindResource(resourceId))
            return std::make_unique<THostelResource>(cached->Clone());
    return dal_->LoadResource(resourceId);
}

std::unique_ptr<THostelResource> THostelManager::LoadResourceExtId(const std::string& externalId) {
    if (externalId.empty() || externalId == "0")
        return nullptr;
    const THostel* hostel = Hostel();
    if (!hostel)
        return nullptr;
    // The first cached room with that external id wins, and its row is then read fresh by id.
    const auto found =
        std::find_if(hostel->Resources.begin(), hostel->Resources.end(),
                     [&externalId](const auto& room) { return room.ExternalId == externalId; });
    if (found == hostel->Resources.end())
        return nullptr;
    return dal_->LoadResource(found->Id);
}

std::unique_ptr<THostel> THostelManager::NewHostel() const {
    return std::make_unique<THostel>();
}

std::unique_ptr<THostel> THostelManager::UseHostel(int hostelId) {
    auto hostel = LoadHostel(hostelId, false);
    if (!hostel)
        return nullptr;
    // Zeroed ids make SaveHostel insert the header and every room as new rows.
    hostel->Id = 0;
    for (auto& room : hostel->Resources) {
        room.Id = 0;
        room.HostelId = 0;
    }
    return hostel;
}

std::unique_ptr<THostelResource> THostelManager::NewResource() {
    auto resource = std::make_unique<THostelResource>();
    if (const THostel* hostel = Hostel())
        resource->HostelId = hostel->Id;
    resource->EntryDate = TDateTime::Now();
    return resource;
}

std::unique_ptr<THostelResource> THostelManager::UseResource(int resourceId) {
    auto resource = dal_->LoadResource(resourceId);
    if (resource)
        resource->Id = 0;
    return resource;
}

std::unique_ptr<THostelGroup> THostelManager::NewGroup() const {
    auto group = std::make_unique<THostelGroup>();
    // Reads hostel_ directly instead of through Hostel(), so with no cached property HostelId
    // stays 0.
    if (hostel_)
        group->HostelId = hostel_->Id;
    return group;
}

std::unique_ptr<THostelGroup> THostelManager::UseGroup(int groupId) {
    auto group = dal_->LoadGroup(groupId);
    if (!group)
        return nullptr;
    // Price ids and group ids are cleared so that SaveGroup stores fresh copies under the new
    // group.
    group->Id = 0;
    for (auto& price : group->Prices) {
        price.Id = 0;
        price.GroupId = 0;
    }
    return group;
}

std::optional<Money> THostelManager::GetResourcePrice(const THostelResource& resource,
                                                      TDateTime date, int persons) {
    // A room flagged for group prices but with no group falls back to its own prices.
    if (resource.GroupPrices && resource.GroupId > 0) {
        const auto prices = dal_->LoadGroupPrices(resource.GroupId);
        return prices ? PickPrice(*prices, date, persons) : std::nullopt;
    }
    const auto prices = dal_->LoadPrices(resource.Id);
    return prices ? PickPrice(*prices, date, persons) : std::nullopt;
}

} // namespace vesk
