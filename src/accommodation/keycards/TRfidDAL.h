#pragma once

#include "accommodation/keycards/TKeyCard.h"
#include "accommodation/keycards/TRfidReader.h"
#include "data/TDataset.h"
#include "data/TDateTime.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDbConnection;
class TQuery;

/// The SQL of door readers (`hostel_readers`) and key-card permissions (`hostel_keycards`).
/// Every value that comes from a card or a reader is bound; card codes are bound as secret
/// parameters, so no error line shows them. Loads give none and writes false when a
/// statement failed (logged).
class TRfidDAL {
public:
    explicit TRfidDAL(TDbConnection& connection);

    [[nodiscard]] bool IsConnected() const;

    /// All readers (only the directly connected ones with `onlyTelnet`), by title, each with
    /// the room that uses it.
    [[nodiscard]] std::optional<std::vector<TRfidReader>> LoadReaders(bool onlyTelnet);
    /// The reader of the property whose `PARAMS` is exactly `param`.
    [[nodiscard]] std::unique_ptr<TRfidReader> LoadReader(int hostelId, const std::string& param);
    /// The reader at the door of the room.
    [[nodiscard]] std::unique_ptr<TRfidReader> LoadResourceReader(int resourceId);

    /// The card with all its rows (one access entry per reader, by reader id); none when no
    /// row has that code.
    [[nodiscard]] std::unique_ptr<TKeyCard> LoadKeyCard(const std::string& key);
    /// Replaces one row per access entry, in one transaction.
    [[nodiscard]] bool SaveKeyCard(const TKeyCard& card);
    [[nodiscard]] bool DeleteKeyCard(const std::string& key, int readerId);
    [[nodiscard]] bool DeleteKeyCardHostel(const std::string& key, int hostelId);
    /// A row with the code (and that reader when `readerId` > 0) exists.
    [[nodiscard]] bool KeyCardIsUsed(const std::string& key, int readerId);

    /// Readers with `HOSTEL_DESCRIPTION` and `RESOURCE_ID2`, of one property when
    /// `hostelId` > 0, only directly connected ones with `onlyTelnet`, `filter` searched in
    /// title and description; by title.
    [[nodiscard]] std::unique_ptr<TDataset> ViewReadersDs(int hostelId, const std::string& filter,
                                                          bool onlyTelnet);
    /// Card rows valid on `today` (by date), with the property's description and the room
    /// of the reader; see `TRfidManager::ViewKeyCards`.
    [[nodiscard]] std::unique_ptr<TDataset> ViewKeyCards(int hostelId, int resourceId,
                                                         bool inclMultiRoomCards, TDateTime today);
    /// Distinct codes and notes valid on `today` on the reader.
    [[nodiscard]] std::unique_ptr<TDataset>
    ViewReaderKeyCards(int hostelId, int readerId, bool inclMultiRoomCards, TDateTime today);
    /// Deletes the property's readers that are the reader of the room.
    [[nodiscard]] bool DeleteReaders(int hostelId, int resourceId);

private:
    [[nodiscard]] std::unique_ptr<TQuery> Query(std::string sql) const;
    [[nodiscard]] static TRfidReader ReaderFromRow(const TQuery& query);
    [[nodiscard]] std::unique_ptr<TRfidReader> LoadOneReader(const std::string& condition,
                                                             int first, const std::string& second);

    TDbConnection& connection_;
};

} // namespace vesk
