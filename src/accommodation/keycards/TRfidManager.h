#pragma once

#include "accommodation/keycards/TKeyCard.h"
#include "accommodation/keycards/TRfidDAL.h"
#include "accommodation/keycards/TRfidReader.h"
#include "accommodation/keycards/TRfidSettings.h"
#include "data/TDataset.h"

#include <memory>
#include <string>
#include <vector>

namespace vesk {

class IClock;
class TDbConnection;
class TMqttManager;

/// Door readers and key cards: the readers are loaded once (by title) and kept for the
/// run; card permissions live in `hostel_keycards`; the reader service on the broker hears
/// of every change as an RFID_* packet. Packets are fire-and-forget: the rows are written or
/// deleted whatever the readers do. Card codes never reach the log in full.
class TRfidManager {
public:
    /// Loads the readers (only directly connected ones with `onlyTelnet`). None of the
    /// arguments is owned.
    TRfidManager(TDbConnection& connection, const IClock& clock, const TRfidSettings& settings,
                 bool onlyTelnet = false);
    TRfidManager(const TRfidManager&) = delete;
    TRfidManager& operator=(const TRfidManager&) = delete;

    /// The broker client, created at the first login (not owned; null: nothing is sent).
    void SetMqttManager(TMqttManager* mqtt) { mqtt_ = mqtt; }

    [[nodiscard]] const std::vector<TRfidReader>& Readers() const { return readers_; }
    /// A new reader with the codes of the settings.
    [[nodiscard]] TRfidReader NewReader() const;

    /// A copy of the loaded reader; none when it is not loaded.
    [[nodiscard]] std::unique_ptr<TRfidReader> GetReader(int readerId) const;
    /// The loaded reader (not a copy) at the door of the room; null when none.
    [[nodiscard]] const TRfidReader* GetReaderByResourceId(int resourceId) const;
    /// The first loaded reader, in title order, with the role among its params.
    [[nodiscard]] const TRfidReader* GetReaderByRole(const std::string& role) const;
    [[nodiscard]] const TRfidReader* GetReaderByUnique(const std::string& uniq) const;
    [[nodiscard]] const TRfidReader* EntranceReader() const { return GetReaderByRole("ENTRANCE"); }
    [[nodiscard]] const TRfidReader* ReceptionReader() const {
        return GetReaderByRole("RECEPTION");
    }
    [[nodiscard]] const TRfidReader* ReceptionEntranceReader() const {
        return GetReaderByRole("REC_ENTRANCE");
    }

    [[nodiscard]] std::unique_ptr<TKeyCard> LoadKeyCard(const std::string& key);
    /// Stores one row per access entry and, when stored and the card has access, sends
    /// RFID_ADDKEY (not for readers "" or "0"). `exclusive`: the card's stored permissions on
    /// readers the list does not name are withdrawn first. False when the rows were not
    /// stored.
    [[nodiscard]] bool AddKeyCard(const TKeyCard& card, bool exclusive);
    /// Withdraws the card from the reader: RFID_DELETEKEY when the reader is loaded, and the
    /// row is deleted either way. A card with fewer than three access entries (its room and
    /// the entrance) leaves the entrance too, reader and row. False when a row could not be
    /// deleted.
    [[nodiscard]] bool RemoveKeyCard(const TKeyCard& card, int readerId);
    /// Withdraws the card from every loaded reader and deletes its rows of the property.
    [[nodiscard]] bool RemoveKeyCardHostel(const TKeyCard& card, int hostelId);
    [[nodiscard]] bool OpenDoor(int readerId, int hostelId);
    [[nodiscard]] bool Beep(int readerId, int hostelId);
    /// Sends the loaded reader its complete key list; false when it is not loaded.
    [[nodiscard]] bool RfidResetReader(int readerId, const std::vector<std::string>& keys);
    /// Answers a reader that announced itself with its hardware id; false when no loaded
    /// reader carries that id.
    [[nodiscard]] bool SendHelloAns(const std::string& target, const std::string& uniq);

    [[nodiscard]] std::unique_ptr<TDataset> ViewReadersDs(int hostelId, const std::string& filter,
                                                          bool onlyTelnet) {
        return dal_->ViewReadersDs(hostelId, filter, onlyTelnet);
    }
    /// Card rows valid today: of one property when `hostelId` > 0; with `resourceId` > 0 only
    /// those of the room's reader (and, with `inclMultiRoomCards`, those of readers without
    /// a room); without `inclMultiRoomCards` only rows of a room's reader.
    [[nodiscard]] std::unique_ptr<TDataset> ViewKeyCards(int hostelId, int resourceId,
                                                         bool inclMultiRoomCards);
    [[nodiscard]] std::unique_ptr<TDataset> ViewReaderKeyCards(int hostelId, int readerId,
                                                               bool inclMultiRoomCards);
    [[nodiscard]] bool DeleteReaders(int hostelId, int resourceId) {
        return dal_->DeleteReaders(hostelId, resourceId);
    }

    [[nodiscard]] TRfidDAL& DAL() { return *dal_; }

private:
    [[nodiscard]] const TRfidReader* Loaded(int readerId) const;
    [[nodiscard]] bool SendDelete(const std::string& key, const TRfidReader& reader);
    [[nodiscard]] TDateTime Today() const;

    std::unique_ptr<TRfidDAL> dal_;
    const IClock& clock_;
    const TRfidSettings& settings_;
    TMqttManager* mqtt_ = nullptr;
    std::vector<TRfidReader> readers_;
};

} // namespace vesk
