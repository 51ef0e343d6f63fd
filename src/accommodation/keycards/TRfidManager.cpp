/*
 * Keeps in memory the door readers loaded at construction, gives each one the admin and door codes
 * from the settings, and answers lookups on that list by id, room, role or hardware id. Card
 * changes write or delete rows through the DAL first and then, when a broker client has been set,
 * tell the readers with RFID packets. Without a client, the packet methods return false and the
 * rows are still written. The list is filled only in the constructor, so readers added later are
 * not found until a new manager is made.
 */
#include "accommodation/keycards/TRfidManager.h"

#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "platform/IClock.h"

#include <algorithm>
#include <cmath>

namespace vesk {
namespace {

// Gives the text that the log lines show for a flag.
std::string Word(bool value) {
    return value ? "True" : "False";
}

} // namespace

TRfidManager::TRfidManager(TDbConnection& connection, const IClock& clock,
                           const TRfidSettings& settings, bool onlyTelnet)
    : dal_(std::make_unique<TRfidDAL>(connection))
    , clock_(clock)
    , settings_(settings) {
    // When loading fails the optional is empty, so `readers_` stays empty and every lookup below
    // returns null.
    if (auto readers = dal_->LoadReaders(onlyTelnet)) {
        readers_ = std::move(*readers);
        for (auto& reader : readers_) {
            // The codes are copied here once, so a later change to the settings does not reach
            // readers that are already loaded.
            reader.AdminPass = settings_.AdminPass;
            reader.DoorPass = settings_.DoorPass;
        }
    }
}

TRfidReader TRfidManager::NewReader() const {
    TRfidReader reader;
    reader.AdminPass = settings_.AdminPass;
    reader.DoorPass = settings_.DoorPass;
    return reader;
}

TDateTime TRfidManager::Today() const {
    // Cuts the day count down to midnight so that rows valid "by date" compare whole days; for
    // example, 45000.75 becomes 45000.
    return TDateTime(std::floor(TDateTime::FromLocalSeconds(clock_.Now()).Days()));
}

const TRfidReader* TRfidManager::Loaded(int readerId) const {
    const auto found = std::find_if(readers_.begin(), readers_.end(),
                                    [readerId](const TRfidReader& r) { return r.Id == readerId; });
    // The pointer goes into `readers_` and stays valid for the manager's life, because the vector
    // is only filled in the constructor.
    return found == readers_.end() ? nullptr : &*found;
}

std::unique_ptr<TRfidReader> TRfidManager::GetReader(int readerId) const {
    LogMessage(2, "Getting reader ID=" + std::to_string(readerId) + "...");
    const TRfidReader* reader = Loaded(readerId);
    if (!reader)
        return nullptr;
    LogMessage(2, "Found reader:" + reader->Title);
    // `Clone` does not carry over `Ip`, `Port`, `Timeout` or `LastSeen`, so the copy keeps the
    // defaults for these.
    return std::make_unique<TRfidReader>(reader->Clone());
}

const TRfidReader* TRfidManager::GetReaderByResourceId(int resourceId) const {
    LogMessage(2, "Getting reader RESOURCE_ID=" + std::to_string(resourceId) + "...");
    for (const auto& reader : readers_) {
        // A room id of 0 means no room, so a reader without a room is never returned for 0.
        if (reader.ResourceId == resourceId && resourceId != 0) {
            LogMessage(2, "Found reader:" + reader.Title);
            return &reader;
        }
    }
    return nullptr;
}

const TRfidReader* TRfidManager::GetReaderByRole(const std::string& role) const {
    LogMessage(2, "Getting reader PARAM=" + role + "...");
    for (const auto& reader : readers_)
        if (reader.HasParam(role))
            return &reader;
    LogMessage(2, "Reader for role \"" + role + "\" not found!");
    return nullptr;
}

const TRfidReader* TRfidManager::GetReaderByUnique(const std::string& uniq) const {
    LogMessage(2, "Getting reader UNIQ=" + TMqttManager::LogSafe(uniq) + "...");
    for (const auto& reader : readers_) {
        // An empty hardware id never matches, even a reader whose `Uniq` is also empty.
        if (!uniq.empty() && reader.Uniq == uniq) {
            LogMessage(2, "Found reader :" + std::to_string(reader.Id));
            return &reader;
        }
    }
    LogMessage(2, "Reader for uniq \"" + TMqttManager::LogSafe(uniq) + "\" not found!");
    return nullptr;
}

std::unique_ptr<TKeyCard> TRfidManager::LoadKeyCard(const std::string& key) {
    LogMessage(1, "Loading keycard: " + TKeyCard::Masked(key));
    return dal_->LoadKeyCard(key);
}

bool TRfidManager::SendDelete(const std::string& key, const TRfidReader& reader) {
    // False when there is no client or the send fails; every caller here ignores the result.
    return mqtt_
           && mqtt_->SendRfidDeleteKey(key, std::to_string(reader.Id),
                                       std::to_string(reader.HostelId));
}

bool TRfidManager::AddKeyCard(const TKeyCard& card, bool exclusive) {
    LogMessage(2, "Adding key: " + TKeyCard::Masked(card.Key) + ", exclusive: " + Word(exclusive));
    // Example: stored rows exist on readers 3, 5 and 7 and the new list names only 5; then 3 and 7
    // are withdrawn, from the reader if it is loaded and from the table in any case. The first
    // failed row delete returns false before saving, and the deletions already done stay done.
    if (exclusive) {
        if (auto stored = dal_->LoadKeyCard(card.Key)) {
            for (const auto& old : stored->AccessList) {
                const bool kept = std::any_of(
                    card.AccessList.begin(), card.AccessList.end(),
                    [&old](const TKey& access) { return access.ReaderId == old.ReaderId; });
                if (kept)
                    continue;
                if (const TRfidReader* reader = Loaded(old.ReaderId))
                    (void)SendDelete(card.Key, *reader);
                if (!dal_->DeleteKeyCard(card.Key, old.ReaderId))
                    return false;
            }
        }
    }
    if (!dal_->SaveKeyCard(card))
        return false;
    // The whole card is announced under the property of its first access entry.
    if (!card.AccessList.empty() && mqtt_)
        (void)mqtt_->SendRfidAddKey(card.Key, std::to_string(card.AccessList.front().HostelId),
                                    card.Readers());
    return true;
}

bool TRfidManager::RemoveKeyCard(const TKeyCard& card, int readerId) {
    LogMessage(2, "Removing key: " + TKeyCard::Masked(card.Key) + " from reader "
                      + std::to_string(readerId));
    // A room card holds its room and the entrance; one with more rooms still needs the way in.
    const bool fromEntrance = card.AccessList.size() < 3;
    LogMessage(2, "Remove key from entrance: " + Word(fromEntrance));
    if (const TRfidReader* reader = Loaded(readerId))
        (void)SendDelete(card.Key, *reader);
    bool ok = true;
    if (fromEntrance) {
        const TRfidReader* entrance = EntranceReader();
        // Skips the entrance when it is itself the reader being removed, so the same row is not
        // deleted twice.
        if (entrance && entrance->Id != readerId) {
            LogMessage(2, "Removing key from entrance reader: " + entrance->Title);
            (void)SendDelete(card.Key, *entrance);
            // The row goes with the permission, or the next reset would hand it back.
            ok = dal_->DeleteKeyCard(card.Key, entrance->Id);
        }
    }
    // The reader's row is deleted even when the entrance delete failed; the result is false if
    // either delete failed.
    return dal_->DeleteKeyCard(card.Key, readerId) && ok;
}

bool TRfidManager::RemoveKeyCardHostel(const TKeyCard& card, int hostelId) {
    LogMessage(2, "Removing key: " + TKeyCard::Masked(card.Key)
                      + " from hostel: " + std::to_string(hostelId));
    // Lists every loaded reader, not only those of `hostelId`.
    std::vector<std::string> ids;
    for (const auto& reader : readers_)
        ids.push_back(std::to_string(reader.Id));
    if (mqtt_)
        (void)mqtt_->SendRfidDeleteKey(card.Key, std::to_string(hostelId), ids);
    return dal_->DeleteKeyCardHostel(card.Key, hostelId);
}

bool TRfidManager::OpenDoor(int readerId, int hostelId) {
    return mqtt_ && mqtt_->SendRfidOpenDoor(std::to_string(readerId), std::to_string(hostelId));
}

bool TRfidManager::Beep(int readerId, int hostelId) {
    return mqtt_ && mqtt_->SendRfidBeep(std::to_string(readerId), std::to_string(hostelId));
}

bool TRfidManager::RfidResetReader(int readerId, const std::vector<std::string>& keys) {
    const TRfidReader* reader = Loaded(readerId);
    if (!reader || !mqtt_)
        return false;
    // Sends all keys as one "/"-joined element; for example, {"A", "B"} becomes {"A/B"}, and no
    // keys becomes {""}.
    std::vector<std::string> joined = {""};
    for (const auto& key : keys)
        joined.front() += (joined.front().empty() ? "" : "/") + key;
    return mqtt_->SendRfidResetReader(joined, std::to_string(reader->Id),
                                      std::to_string(reader->HostelId));
}

bool TRfidManager::SendHelloAns(const std::string& target, const std::string& uniq) {
    // The answer gives the reader found by hardware id its property, id, title, comma-joined
    // params and description.
    const TRfidReader* reader = GetReaderByUnique(uniq);
    if (!reader || !mqtt_)
        return false;
    return mqtt_->SendRfidHelloAns(target, std::to_string(reader->HostelId),
                                   std::to_string(reader->Id), reader->Title, reader->ParamsText(),
                                   reader->Description);
}

std::unique_ptr<TDataset> TRfidManager::ViewKeyCards(int hostelId, int resourceId,
                                                     bool inclMultiRoomCards) {
    // The date comes from the injected clock, so tests can fix which rows count as valid.
    return dal_->ViewKeyCards(hostelId, resourceId, inclMultiRoomCards, Today());
}

std::unique_ptr<TDataset> TRfidManager::ViewReaderKeyCards(int hostelId, int readerId,
                                                           bool inclMultiRoomCards) {
    return dal_->ViewReaderKeyCards(hostelId, readerId, inclMultiRoomCards, Today());
}

} // namespace vesk
