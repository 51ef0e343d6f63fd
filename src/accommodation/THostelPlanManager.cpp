/*
 * Runs the booking workflow on top of THostelPlanDAL. Loads fill in each booking's room from the
 * hostel cache and its partner through IHostelPartners. Saves write through the DAL and may push
 * the booking to a channel manager, and deletes walk a booking's children before the booking
 * itself. GetChannelReservations pulls remote bookings room by room, matches them to local ones by
 * external id and writes only those whose hash differs. FillDocument turns a booking into bill
 * lines from a document template, spreading the booking price over the units and adding
 * tourist-tax lines per age class. All channel-manager work is skipped until
 * ActivateChannelManager or SetChannelManager has made one active.
 */
#include "accommodation/THostelPlanManager.h"

#include "accommodation/IHostelDocuments.h"
#include "accommodation/IHostelPartners.h"
#include "accommodation/THostelManager.h"
#include "accommodation/THostelTemplateRules.h"
#include "data/RoundingMode.h"
#include "data/TAppTable.h"
#include "data/TMoneyFormatter.h"
#include "data/TTableManager.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "platform/IClock.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <map>
#include <set>

namespace vesk {
namespace {

// The prefix of document links to bookings: PlanLink(42) gives "HOSTEL:42", which documents carry
// in Link and GetDocId reads back as 42.
constexpr std::string_view kHostelLink = "HOSTEL:";

// Milliseconds since start, as text for the benchmark log lines.
std::string Elapsed(std::chrono::steady_clock::time_point start) {
    return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
}

// Compares whole calendar days: 10.2 and 10.9 days are the same day, while 10.9 and 11.0 are not.
bool SameDay(TDateTime a, TDateTime b) {
    return std::floor(a.Days()) == std::floor(b.Days());
}

// Sets a line's price with VAT and the net price that the document's totals start from.
void SetLinePrice(TDocItem& line, double priceWithTax) {
    // Example: 121.00 with VAT and a Tax of 21 give a net of 121 / 1.21 = 100.0000, rounded to 4
    // places with ties to even.
    const double net =
        RoundDecimals(priceWithTax / (1.0 + line.Tax / 100.0), 4, RoundingMode::TiesToEven);
    line.PriceRetail = net;
    line.PriceRetailOriginal = Money::FromDouble(net);
    line.PriceRetailWithTax = Money::FromDouble(priceWithTax, 4, RoundingMode::TiesToEven);
}

// The first line of the product with the same net price: where a GROUP row is merged.
TDocItem* FindMergeTarget(TDocument& document, const TDocItem& line) {
    // Prices are compared as Money rather than as raw doubles. The first line in specification
    // order wins.
    for (const auto& held : document.Specification()) {
        if (held->ProductId == line.ProductId
            && Money::FromDouble(held->PriceRetail) == Money::FromDouble(line.PriceRetail))
            return held.get();
    }
    return nullptr;
}

} // namespace

// Only the DAL is owned. Hostels, partners, documents, tables, settings and clock are held by
// reference and must outlive the manager.
THostelPlanManager::THostelPlanManager(TDbConnection& connection, THostelManager& hostels,
                                       IHostelPartners& partners, IHostelDocuments& documents,
                                       TTableManager& tables, const THostelSettings& settings,
                                       const IClock& clock)
    : dal_(std::make_unique<THostelPlanDAL>(connection))
    , hostels_(hostels)
    , partners_(partners)
    , documents_(documents)
    , tables_(tables)
    , settings_(settings)
    , clock_(clock) {}

THostelPlanManager::~THostelPlanManager() = default;

// Every "now" in this class (new bookings, bill line dates, guest ages) comes from the injected
// clock, read as local time.
TDateTime THostelPlanManager::Now() const {
    return TDateTime::FromLocalSeconds(clock_.Now());
}

// --- channel manager ----------------------------------------------------------------------

void THostelPlanManager::ActivateChannelManager() {
    // Re-reads the on/off switch from the settings on each call. An existing client is kept and
    // only gets the secret and the current source types again. The factory is asked, with the
    // CHANNEL_MANAGER_TYPE variable, only when there is no client. No factory, or a null result,
    // turns the channel manager off.
    usingChannelManager_ = settings_.ChannelManagerActive;
    if (!usingChannelManager_)
        return;
    LogMessage(1, "Activating channel manager..");
    if (!channelManager_) {
        const std::string type = tables_.GetVariable("CHANNEL_MANAGER_TYPE", false);
        if (channelFactory_)
            channelManager_ = channelFactory_(type);
        if (!channelManager_) {
            usingChannelManager_ = false;
            LogMessage(4, "Channel manager could not be created - set vars.CHANNEL_MANAGER_TYPE "
                          "(SMOOBU, BENTRAL)");
            return;
        }
    }
    channelManager_->SetApiKey(settings_.ChannelManagerSecret);
    channelManager_->SetSources(SourceTypes());
}

// A null client turns the channel manager off. A later ActivateChannelManager sets the switch from
// the settings again but keeps this client.
void THostelPlanManager::SetChannelManager(std::unique_ptr<IChannelManager> client) {
    channelManager_ = std::move(client);
    usingChannelManager_ = channelManager_ != nullptr;
}

// Each row gives id, external id, tag and colour. The list is empty when the source types could
// not be read.
std::vector<TChannelSource> THostelPlanManager::SourceTypes() {
    std::vector<TChannelSource> sources;
    if (auto rows = dal_->ViewSourceTypes()) {
        for (rows->First(); !rows->Eof(); rows->Next())
            sources.push_back({static_cast<int>(rows->AsInt64("ID")), rows->AsText("EXTERNAL_ID"),
                               rows->AsText("TAG"), rows->AsInt64("COLOR")});
    }
    return sources;
}

namespace {

// What the channel manager's version of a booking overwrites in the local one: the names of
// the fields that differ, with the local values where they are no personal data.
std::string LocalValuesReplaced(const THostelItem& local, const THostelItem& remote) {
    std::string changes;
    const auto add = [&changes](const std::string& change) {
        changes += (changes.empty() ? "" : ", ") + change;
    };
    // Title and notes are compared through UpperText, so a change of case alone is not listed.
    // Only field names, dates, counts, amounts and room ids are printed. When nothing compared
    // here differs, the text is just "guest".
    if (THostelItem::UpperText(local.Title) != THostelItem::UpperText(remote.Title))
        add("title");
    if (THostelItem::UpperText(local.Notes) != THostelItem::UpperText(remote.Notes))
        add("notes");
    if (local.Status != remote.Status)
        add("status " + std::to_string(static_cast<int>(local.Status)));
    if (local.DateFrom != remote.DateFrom)
        add("arrival " + local.DateFrom.ToDateText());
    if (local.DateTo != remote.DateTo)
        add("departure " + local.DateTo.ToDateText());
    if (local.Adults != remote.Adults || local.Teens != remote.Teens
        || local.Children != remote.Children)
        add("persons " + std::to_string(local.Total()));
    if (local.TotalPrice != remote.TotalPrice)
        add("price " + TMoneyFormatter::ToSql(local.TotalPrice, 2));
    if (local.PayedAmount != remote.PayedAmount)
        add("paid " + TMoneyFormatter::ToSql(local.PayedAmount, 2));
    if (local.ResourceId() != remote.ResourceId())
        add("room " + std::to_string(local.ResourceId()));
    return changes.empty() ? "guest" : changes;
}

} // namespace

// Returns true when no channel manager is active. Otherwise it returns false when a room could not
// be read, the local list failed, or a partner, save or deletion failed. The remaining bookings
// are still processed after such a failure.
bool THostelPlanManager::GetChannelReservations(TDateTime dateFrom, TDateTime dateTo,
                                                const TChannelPullObserver& progress) {
    if (!usingChannelManager_ || !channelManager_)
        return true;
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    // True only when every synchronised room was read to its last page: a cancellation is
    // acted upon only then, so a broken answer never costs a local booking.
    bool complete = true;
    // remote gathers the answers of all rooms, and seen holds the external ids taken so far.
    std::vector<THostelItem> remote;
    std::set<std::string> seen;
    // Without a loaded hostel no room is asked, remote stays empty, and nothing is written or
    // deleted.
    if (const THostel* hostel = hostels_.Hostel()) {
        std::vector<const THostelResource*> rooms;
        for (const auto& resource : hostel->Resources) {
            if (!resource.IsSynchronised()) {
                LogMessage(3, "Channel manager skipped resource ID=" + std::to_string(resource.Id)
                                  + ", ExternalId=\"\"...");
                continue;
            }
            rooms.push_back(&resource);
        }
        TChannelPullProgress state;
        // Total counts only synchronised rooms. The observer is called before each room with its
        // title, and once more at the end with an empty title.
        state.Total = static_cast<int>(rooms.size());
        for (const THostelResource* resource : rooms) {
            state.Room = resource->Title;
            if (progress)
                progress(state);
            auto answer = channelManager_->GetReservations(*resource, dateFrom, dateTo, true);
            // A room without an answer stops the whole pull: rooms not yet asked are never read.
            if (!answer) {
                ok = complete = false;
                break;
            }
            for (auto& reservation : *answer) {
                // A service that does not filter by room answers the same booking for every
                // room asked: it is taken once.
                if (!reservation.ExternalId.empty() && !seen.insert(reservation.ExternalId).second)
                    continue;
                remote.push_back(std::move(reservation));
            }
            ++state.Done;
            state.Reservations = static_cast<int>(remote.size());
        }
        state.Room.clear();
        if (progress)
            progress(state);
    }

    // The local bookings of the window, a day wider on each side, by external id.
    std::map<std::string, int> localIds;
    // Widening the window by one day each way lets a local booking whose dates lie just outside
    // the asked window still be matched by its external id.
    if (auto local =
            dal_->View(TDateTime(dateFrom.Days() - 1), TDateTime(dateTo.Days() + 1), 0, 0, "")) {
        // Only local bookings with an external id can match. When two share one, emplace keeps the
        // first listed, which is the earlier arrival.
        for (local->First(); !local->Eof(); local->Next())
            if (!local->AsText("EXTERNAL_ID").empty())
                localIds.emplace(local->AsText("EXTERNAL_ID"),
                                 static_cast<int>(local->AsInt64("ID")));
    } else {
        // Without the local list, complete turns false, so no cancellation deletes anything in
        // this pull.
        ok = complete = false;
    }

    for (auto& reservation : remote) {
        if (reservation.ExternalId.empty() || reservation.ExternalId == "0")
            continue; // nothing to match it by next time: it would come in again and again
        int newPartnerId = 0;
        // A remote partner without a local id is looked up by IdExtraLink and otherwise saved as a
        // new partner. An empty IdExtraLink always saves a new one.
        if (reservation.Partner && reservation.Partner->Id < 1) {
            auto known = reservation.Partner->IdExtraLink.empty()
                             ? nullptr
                             : partners_.LoadPartnerByExtraId(reservation.Partner->IdExtraLink);
            if (known) {
                reservation.Partner->Id = known->Id;
            } else {
                newPartnerId = partners_.SavePartner(*reservation.Partner);
                if (newPartnerId <= 0)
                    ok = false;
            }
        }
        const auto local = localIds.find(reservation.ExternalId);
        if (local != localIds.end()) {
            // The booking is loaded through Load, so its room and partner are complete before its
            // hash is compared.
            auto stored = Load(local->second);
            if (!stored) {
                ok = false;
                continue;
            }
            // Taking the local id makes Save write over the local row instead of drawing a new id.
            reservation.Id = stored->Id;
            // The guest stays the one the local booking names, unless it names none.
            if (stored->Partner) {
                reservation.Partner = stored->Partner;
            } else if (newPartnerId > 0 && reservation.Partner) {
                reservation.Partner->Id = newPartnerId;
            }
            if (stored->Hash() == reservation.Hash())
                continue; // unchanged: nothing is written
            // A cancelled remote booking is removed through Delete, which also removes its child
            // bookings and keeps registered invoices.
            if (reservation.Status == THostelItemStatus::hisCancelled) {
                if (!complete) {
                    LogMessage(3, "(GetChannelReservations) Pull incomplete, cancellation of "
                                  "booking ID="
                                      + std::to_string(stored->Id) + " left for the next pull");
                    continue;
                }
                LogMessage(2, "(GetChannelReservations) Booking ID=" + std::to_string(stored->Id)
                                  + " cancelled at the channel manager, deleting it");
                if (!Delete(reservation.Id, false).Deleted)
                    ok = false;
                continue;
            }
            // The channel manager wins; what the local booking loses is on record.
            LogMessage(3, "(GetChannelReservations) Booking ID=" + std::to_string(stored->Id)
                              + ", ExternalId=" + reservation.ExternalId
                              + " taken from the channel manager, local values replaced: "
                              + LocalValuesReplaced(*stored, reservation));
            // haNone keeps Save from pushing the booking back to the channel manager it came from.
            if (Save(reservation, THostelItemAction::haNone) == 0)
                ok = false;
        } else if (reservation.Status != THostelItemStatus::hisCancelled) {
            if (Save(reservation, THostelItemAction::haNone) == 0)
                ok = false;
        }
    }
    LogMessage(1, "Benchmark: (GetChannelReservations) " + Elapsed(start) + " ms");
    return ok;
}

// A booking with an external id is updated in place. When its dates moved to other days, it is
// instead cancelled and created anew. A booking without an external id is created. After a create,
// UpdateExternalId stores item.ExternalId as BookingCreate left it. Channel-manager failures are
// not reported back, and the local booking stays as saved.
void THostelPlanManager::PushToChannelManager(THostelItem& item, bool datesChanged) {
    if (!usingChannelManager_ || !channelManager_)
        return;
    if (!item.ExternalId.empty()) {
        LogMessage(2, "Updating channel manager item ID: " + item.ExternalId);
        if (datesChanged) {
            LogMessage(1, "Updating DATE (cancel + create)");
            if (channelManager_->BookingCancel(item) && channelManager_->BookingCreate(item))
                (void)dal_->UpdateExternalId(item);
        } else {
            (void)channelManager_->BookingUpdate(item, false);
        }
        return;
    }
    LogMessage(2, "Creating new channel manager item");
    if (channelManager_->BookingCreate(item))
        (void)dal_->UpdateExternalId(item);
}

// Skipped for onlyInternal, without an active channel manager, or for a booking that has no
// external id. A refusal is only logged, and the local deletion goes on.
void THostelPlanManager::CancelAtChannelManager(const THostelItem& item, bool onlyInternal) {
    if (onlyInternal || !usingChannelManager_ || !channelManager_ || item.ExternalId.empty())
        return;
    if (!channelManager_->BookingCancel(item))
        LogMessage(4, "(Delete) Channel manager did not cancel booking " + item.ExternalId);
}

// --- bookings -------------------------------------------------------------------------------

void THostelPlanManager::Complete(THostelItem& item) {
    // Replaces the id-only room and partner that the DAL loads with the cached room and the stored
    // partner. When a lookup finds nothing, the id-only value stays.
    if (item.Resource) {
        if (auto room = hostels_.LoadCachedResource(item.Resource->Id))
            item.Resource = *room;
    }
    if (item.Partner) {
        if (auto partner = partners_.LoadPartner(item.Partner->Id))
            item.Partner = *partner;
    }
}

// Each load returns none when the DAL does, and otherwise completes room and partner.
std::unique_ptr<THostelItem> THostelPlanManager::Load(int planItemId) {
    auto item = dal_->Load(planItemId);
    if (item)
        Complete(*item);
    return item;
}

std::unique_ptr<THostelItem> THostelPlanManager::LoadExtId(const std::string& externalId) {
    auto item = dal_->LoadExtId(externalId);
    if (item)
        Complete(*item);
    return item;
}

std::unique_ptr<THostelItem> THostelPlanManager::LoadByKey(const std::string& key) {
    auto item = dal_->LoadByKey(key);
    if (item)
        Complete(*item);
    return item;
}

// Makes a new, unsaved booking owned by the current user and reserved, with arrival, departure and
// entry all set to now. Without a cached room for resourceId, its Resource stays empty.
std::unique_ptr<THostelItem> THostelPlanManager::New(int resourceId) {
    auto item = std::make_unique<THostelItem>();
    item->UserOwner = currentUser_;
    item->Status = THostelItemStatus::hisReserved;
    if (auto room = hostels_.LoadCachedResource(resourceId))
        item->Resource = *room;
    const TDateTime now = Now();
    item->DateFrom = item->DateTo = item->EntryDate = now;
    return item;
}

// Returns the booking id, or 0 when the row could not be written. Only a reserved booking saved
// with haReserving is pushed to the channel manager, and pulls and bill closing pass haNone.
int THostelPlanManager::Save(THostelItem& item, THostelItemAction action) {
    const auto start = std::chrono::steady_clock::now();
    if (!dal_->Save(item))
        return 0;
    if (item.Status == THostelItemStatus::hisReserved && action == THostelItemAction::haReserving)
        PushToChannelManager(item, false);
    LogMessage(1, "Benchmark: (THostelPlanManager.Save) " + Elapsed(start) + " ms");
    return item.Id;
}

// Unlike Save, this pushes after every successful write whatever the status. With haReservingMulti
// it then saves once more through ProcessReservations.
int THostelPlanManager::SaveMulti(THostelItem& item, THostelItemAction action) {
    if (!dal_->Save(item))
        return 0;
    PushToChannelManager(item, false);
    if (action == THostelItemAction::haReservingMulti)
        (void)ProcessReservations(item);
    return item.Id;
}

int THostelPlanManager::ProcessReservations(THostelItem& item) {
    return Save(item, THostelItemAction::haReserving);
}

bool THostelPlanManager::DeleteOne(int planItemId, THostelDeleteResult& result) {
    // A bill registered with the tax authority is part of the tax record: it stays, and the
    // operator decides whether to cancel it. Nothing linked is deleted with the booking.
    for (const auto& document : documents_.LinkedDocuments(PlanLink(planItemId))) {
        if (document.Registered) {
            result.KeptInvoices.push_back(document.DocumentNumber);
            LogMessage(3, "(Delete) Hostel item ID=" + std::to_string(planItemId)
                              + ": registered invoice " + document.DocumentNumber + " kept");
        }
    }
    // Returns only the DAL result. Kept invoice numbers collect in result across all calls made by
    // one Delete.
    return dal_->Delete(planItemId);
}

// Deletes the direct children first, then the booking itself. ViewMulti lists the booking too, so
// the loop skips it. Blocked children are not cancelled at the channel manager. The first child
// that fails to delete returns at once, before the booking is touched. With no member list, only
// the booking is deleted.
THostelDeleteResult THostelPlanManager::Delete(int planItemId, bool onlyInternal) {
    THostelDeleteResult result;
    auto members = dal_->ViewMulti(planItemId);
    if (members) {
        for (members->First(); !members->Eof(); members->Next()) {
            const int memberId = static_cast<int>(members->AsInt64("ID"));
            if (memberId == planItemId)
                continue;
            const auto status = static_cast<THostelItemStatus>(members->AsInt64("ITEM_STATUS"));
            if (status != THostelItemStatus::hisBlocked) {
                if (auto member = dal_->Load(memberId))
                    CancelAtChannelManager(*member, onlyInternal);
            }
            if (!DeleteOne(memberId, result))
                return result;
        }
    }
    if (auto item = dal_->Load(planItemId))
        CancelAtChannelManager(*item, onlyInternal);
    result.Deleted = DeleteOne(planItemId, result);
    return result;
}

// Returns itemId, or 0 when the booking is unknown or the move fails. Children whose start and end
// equal the parent's old ones exactly, time included, move with it and keep their own rooms.
// Children with other dates stay where they are.
int THostelPlanManager::UpdatePlanItem(int itemId, int newResourceId, TDateTime newStartDate,
                                       TDateTime newEndDate) {
    auto item = Load(itemId);
    if (!item)
        return 0;
    const TDateTime oldStart = item->DateFrom;
    const TDateTime oldEnd = item->DateTo;
    // A resource id below 1 keeps the current room.
    const int resourceId = newResourceId < 1 ? item->ResourceId() : newResourceId;
    if (!dal_->UpdatePlanItem(itemId, resourceId, newStartDate, newEndDate))
        return 0;
    // Example: moving the start from 10.3 to 10.8 days keeps the same day, so the channel manager
    // gets an update. Moving it from 10.3 to 11.3 means cancel and create.
    const bool datesChanged = !SameDay(oldStart, newStartDate) || !SameDay(oldEnd, newEndDate);
    item->DateFrom = newStartDate;
    item->DateTo = newEndDate;
    if (auto room = hostels_.LoadCachedResource(resourceId))
        item->Resource = *room;
    if (auto members = dal_->ViewMulti(itemId)) {
        for (members->First(); !members->Eof(); members->Next()) {
            if (members->AsInt64("PARENT_ID") != itemId)
                continue;
            if (members->AsDateTime("DATE_START") != oldStart
                || members->AsDateTime("DATE_END") != oldEnd)
                continue;
            (void)dal_->UpdatePlanItem(static_cast<int>(members->AsInt64("ID")),
                                       static_cast<int>(members->AsInt64("RESOURCE_ID")),
                                       newStartDate, newEndDate);
            if (members->AsInt64("ITEM_STATUS") == static_cast<int>(THostelItemStatus::hisReserved))
                PushToChannelManager(*item, datesChanged);
        }
    }
    if (item->Status == THostelItemStatus::hisReserved)
        PushToChannelManager(*item, datesChanged);
    return itemId;
}

// Only a room waiting for cleaning becomes ready. Any other status is left as it is and reported
// as false, as is an unknown room. The room is read through LoadResource, not the cache, before it
// is changed.
bool THostelPlanManager::ProcessCleaningDone(const THostelItem& item) {
    auto room = hostels_.LoadResource(item.ResourceId());
    if (!room)
        return false;
    if (room->Status != THostelResourceStatus::hrsForCleaning) {
        LogMessage(3, "(ProcessCleaningDone) Wrong source status, status not changed...");
        return false;
    }
    room->Status = THostelResourceStatus::hrsReady;
    return hostels_.SaveResource(*room);
}

// partnerId and hostelId are accepted but not used; the rest pass straight to the DAL.
std::unique_ptr<TDataset> THostelPlanManager::View(int /*partnerId*/, TDateTime dateFrom,
                                                   TDateTime dateTo, int /*hostelId*/, int groupId,
                                                   int resourceId, const std::string& filter) {
    return dal_->View(dateFrom, dateTo, resourceId, groupId, filter);
}

std::string THostelPlanManager::PlanLink(int planItemId) {
    return std::string(kHostelLink) + std::to_string(planItemId);
}

// Removes every "HOSTEL:" and requires the rest to be a whole number: "HOSTEL:42" gives 42, while
// "HOSTEL:42a" and "HOSTEL:" give 0.
int THostelPlanManager::GetDocId(const std::string& planLink) {
    std::string text = planLink;
    for (auto at = text.find(kHostelLink); at != std::string::npos; at = text.find(kHostelLink))
        text.erase(at, kHostelLink.size());
    int id = 0;
    const auto* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, id);
    return error == std::errc() && last == end ? id : 0;
}

// --- billing --------------------------------------------------------------------------------

bool THostelPlanManager::FillDocument(TDocument& document, const THostelItem& item,
                                      const std::string& tag, int productId) {
    // Returns false only when the template has no rows. The tag defaults to the hostel's own
    // template tag.
    const std::string templateTag = tag.empty() ? hostels_.GetHostelTemplateTag() : tag;
    const auto rows = documents_.GetDocTemplate(templateTag);
    if (rows.empty()) {
        LogMessage(4, "(FillDocument) No template rows for tag " + templateTag);
        return false;
    }
    const THostel* hostel = hostels_.Hostel();
    const TDateTime now = Now();

    // Lines of the template's products are billed anew; the others move behind them.
    for (const auto& row : rows) {
        // Counting down keeps the indices not yet visited valid while lines are deleted. A
        // template row without a product deletes nothing.
        for (std::size_t i = document.ItemCount(); i-- > 0;)
            if (row.ProductId > 0 && document.Item(i).ProductId == row.ProductId)
                (void)document.DeleteSpecification(i);
    }
    // Each remaining line gets 100 plus its position, so the third one gets 102 and the order
    // among them is kept.
    for (std::size_t i = 0; i < document.ItemCount(); ++i)
        document.Item(i).ItemIndex = static_cast<int>(i) + 100;

    // Lines go into the document at once, so a later GROUP row can merge into a line that an
    // earlier row produced.
    const auto addLine = [&](std::unique_ptr<TDocItem> line, bool group, bool resourcePrice) {
        // Nothing to bill: no quantity, or no price.
        if (line->Qty * line->Factor == 0 || line->PriceRetailWithTax.IsZero())
            return;
        // A GROUP line with the same product and net price adds its quantity to the first such
        // line and is dropped. A merge that is not a room price lifts the target's index to at
        // least 50, and each merge adds 1: index 3 becomes 51, then 52.
        if (group) {
            if (TDocItem* target = FindMergeTarget(document, *line)) {
                target->Qty += line->Qty;
                if (!resourcePrice)
                    target->ItemIndex = std::max(target->ItemIndex, 50);
                ++target->ItemIndex;
                return;
            }
        }
        (void)document.AddSpecification(std::move(line));
    };

    for (const auto& row : rows) {
        const auto keywords = THostelTemplateRules::ParseKeywords(row.Params);
        // Rows whose keywords name a source are not billed here.
        if (keywords.HasSource)
            continue;
        // A row without its own product bills productId with quantity and factor 1. A row with a
        // product takes both from its template expressions evaluated against the booking.
        const int lineProduct = row.ProductId > 0 ? row.ProductId : productId;
        const auto product = documents_.LoadProduct(lineProduct);
        const double qty = row.ProductId > 0 ? THostelTemplateRules::Quantity(row.Qty, item) : 1;
        double factor = row.ProductId > 0 ? THostelTemplateRules::Quantity(row.Factor, item) : 1;
        // A room let as one whole unit (OneEntity) has factor 1 on its price row.
        if (keywords.ResourcePrice && item.Resource && item.Resource->OneEntity)
            factor = 1;

        if (keywords.TouristTax) {
            // One line per class of the guests: from the guest book when the guests are
            // entered, else from the booking's persons by age group.
            std::map<int, int> persons;
            const auto guests = dal_->LoadGuestBook(item.Id);
            if (guests && !guests->empty()) {
                for (const auto& guest : *guests)
                    ++persons[GetTurTaxId(guest.BirthDate, hostel && hostel->IYHFMember)];
            } else {
                persons[kTurTaxAdult] += item.Adults;
                persons[kTurTaxYouth] += item.Teens;
                persons[kTurTaxChild] += item.Children;
            }
            // Classes are billed in this fixed order. GetTurTaxId yields only these four, so every
            // guest falls into one of them, and a class with nobody adds no line.
            for (const int classId :
                 {kTurTaxAdult, kTurTaxAssociation, kTurTaxYouth, kTurTaxChild}) {
                if (persons[classId] == 0)
                    continue;
                const auto turTax = TurTaxClass(classId);
                // The class's own product is used when it has one, and otherwise the row's
                // product. A product is loaded again only when it differs.
                const int taxProduct =
                    turTax && turTax->ProductId > 0 ? turTax->ProductId : lineProduct;
                const auto taxed =
                    taxProduct == lineProduct ? product : documents_.LoadProduct(taxProduct);
                // Quantity is the number of persons and factor the booking's Days(), so 3 adults
                // and Days() of 2 bill 6 units.
                auto line = std::make_unique<TDocItem>(&document, taxed, persons[classId],
                                                       item.Days(), 0.0);
                line->LotDate1 = line->LotDate2 = now;
                const Money full = taxed ? taxed->PriceRetailWithTax : Money();
                // The price is the class's percent of the product's full price: 50 percent of 2.00
                // gives 1.00 per unit. An unknown class gives a default Money, and a zero price
                // makes addLine drop the line.
                SetLinePrice(*line, GetTurTaxValue(classId, full).ToDouble());
                if (turTax && !turTax->Description.empty())
                    line->Description += " - " + turTax->Description;
                // Tourist-tax lines always merge as GROUP lines and never count as a room price.
                addLine(std::move(line), true, false);
            }
            continue;
        }

        auto line = std::make_unique<TDocItem>(&document, product, qty, factor, 0.0);
        line->LotDate1 = line->LotDate2 = now;
        // The booking's total price with VAT is spread over the line's units: a TotalPrice of 300
        // over qty 1 and factor 3 gives 100 per unit.
        if (keywords.ResourcePrice) {
            double units = line->Qty * line->Factor;
            if (item.TotalPrice.IsZero() || units == 0) {
                // No price to spread, or nothing to spread it over: the line is dropped
                // before any division.
                SetLinePrice(*line, 0);
            } else {
                double priceWithTax = 0;
                // An active channel manager's base price, divided the same way, is preferred. A 0
                // from it falls back to TotalPrice.
                if (usingChannelManager_ && channelManager_) {
                    priceWithTax = channelManager_->GetPrice(item.ExternalId, "basePrice") / units;
                }
                if (priceWithTax == 0)
                    priceWithTax = item.TotalPrice.ToDouble() / units;
                SetLinePrice(*line, priceWithTax);
            }
        }
        if (keywords.Percent != 100) {
            // The line bills PERCENT of its price: the rest shows as the discount.
            const Money undiscounted = line->PriceRetailOriginal;
            // Example: PERCENT 80 on a price of 100 sets Discount to 20 and the price to 80, then
            // restores PriceRetailOriginal to the undiscounted net.
            line->Discount = 100 - keywords.Percent;
            SetLinePrice(*line, line->PriceRetailWithTax.ToDouble() * keywords.Percent / 100.0);
            line->PriceRetailOriginal = undiscounted;
        }
        // Only a non-GROUP line with no description gets the hostel, room and stay dates, and only
        // when both a hostel and a room are known.
        if (line->Description.empty() && !keywords.Group && hostel && item.Resource) {
            line->Description = hostel->Description + ", " + item.Resource->Title + ": "
                                + item.DateFrom.ToDateText() + " - " + item.DateTo.ToDateText();
        }
        addLine(std::move(line), keywords.Group, keywords.ResourcePrice);
    }

    // Totals are recalculated before reordering. stable_sort keeps lines with equal ItemIndex in
    // the order they were added.
    document.AddParam("HOSTEL_DAYS", item.Days(), {}, 0, true);
    document.RecalcDocValues();
    auto lines = document.TakeSpecification();
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a->ItemIndex < b->ItemIndex; });
    document.SetSpecification(std::move(lines));
    return true;
}

// Acts only when the HOSTEL_BILL_CLOSE variable is exactly "1" and the document's Link contains
// the booking prefix. It then marks that booking closed and saves it with haNone, so nothing is
// pushed.
bool THostelPlanManager::CloseBookingOfDocument(const TDocument& document) {
    if (tables_.GetVariable("HOSTEL_BILL_CLOSE", false) != "1")
        return false;
    if (document.Link.find(kHostelLink) == std::string::npos)
        return false;
    auto item = Load(GetDocId(document.Link));
    if (!item)
        return false;
    item->Status = THostelItemStatus::hisClosed;
    return Save(*item, THostelItemAction::haNone) > 0;
}

// --- tourist tax ------------------------------------------------------------------------------

int THostelPlanManager::GetTurTaxId(TDateTime birthDate, bool iyhfMember) const {
    // Age in full years on the clock's date: someone born on day 15 of month 6 is 13, not 14, on
    // day 14 of month 6 fourteen years later.
    const TDateTime today = Now();
    int age = today.Year() - birthDate.Year();
    if (today.Month() < birthDate.Month()
        || (today.Month() == birthDate.Month() && today.Day() < birthDate.Day()))
        --age;
    // Example with AdultMinAge 18 and ChildrenMaxAge 12: age 13 is youth and 12 is child. From 18
    // on, an IYHF member younger than AssociationMaxAge is association, and everyone else is
    // adult.
    if (age < settings_.AdultMinAge)
        return age > settings_.ChildrenMaxAge ? kTurTaxYouth : kTurTaxChild;
    return iyhfMember && age < settings_.AssociationMaxAge ? kTurTaxAssociation : kTurTaxAdult;
}

// Reads the class from the tourist-tax table on every call. It returns none when the row is
// missing or the table cannot be read, and an unreadable PERCENT counts as 0.
std::optional<THostelPlanManager::TTurTaxClass> THostelPlanManager::TurTaxClass(int turTaxTypeId) {
    auto rows = tables_.Load(TAppTableType::ttTurTaxType, "ID", "", std::to_string(turTaxTypeId));
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    rows->First();
    TTurTaxClass turTax;
    turTax.Id = turTaxTypeId;
    turTax.Description = rows->AsText("DESCRIPTION");
    turTax.Percent = THostelTemplateRules::ReadDecimal(rows->AsText("PERCENT")).value_or(0);
    turTax.ProductId = static_cast<int>(rows->AsInt64("PRODUCT_ID"));
    return turTax;
}

Money THostelPlanManager::GetTurTaxValue(int turTaxTypeId, Money value) {
    const auto turTax = TurTaxClass(turTaxTypeId);
    if (!turTax)
        return {};
    return Money::FromDouble(turTax->Percent / 100.0 * value.ToDouble(), 4,
                             RoundingMode::TiesToEven);
}

// --- guests -----------------------------------------------------------------------------------

int THostelPlanManager::AddGuest(const THostelItem& item, TGuest& guest) {
    // A guest not yet in the register (GuestId 0 or below) is saved first, and if that fails
    // nothing is added. The entry takes the booking's room. When the birth date is known, it also
    // gets a tax class computed from it; otherwise the guest's own TurTaxTypeId is kept. Returns
    // the entry id, or 0.
    if (guest.GuestId <= 0 && dal_->SaveGuest(guest) <= 0)
        return 0;
    const THostel* hostel = hostels_.Hostel();
    guest.ResourceId = item.ResourceId();
    if (!guest.BirthDate.IsZero())
        guest.TurTaxTypeId = GetTurTaxId(guest.BirthDate, hostel && hostel->IYHFMember);
    return dal_->AddToGuestBook(item.Id, guest);
}

} // namespace vesk
