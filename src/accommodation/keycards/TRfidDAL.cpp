/*
 * Reads and writes RFID readers and key-card permissions through parameterised queries on one
 * shared connection. Reader reads start from kReaderSelect and map their rows through
 * ReaderFromRow; card reads start from kCardSelect, which joins each permission to the room that
 * uses its reader. Every query that filters or writes by card code binds it through BindKey. The
 * View methods return raw datasets or null, while the Load methods return none or null when the
 * query fails.
 */
#include "accommodation/keycards/TRfidDAL.h"

#include "accommodation/HostelRows.h"
#include "data/ExecQuery.h"
#include "data/QueryValues.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TQuery.h"
#include "data/TTransaction.h"
#include "log/Log.h"

#include <cmath>
#include <sstream>

namespace vesk {
namespace {

// The room that uses a reader: the first whose READER_ID names it.
constexpr const char* kReaderSelect =
    "SELECT rd.*, hh.DESCRIPTION AS HOSTEL_DESCRIPTION, "
    "(SELECT res.ID FROM hostel_resources res WHERE res.READER_ID = rd.ID ORDER BY res.ID "
    "LIMIT 1) AS RESOURCE_ID2 FROM hostel_readers rd "
    "LEFT JOIN hostel_hostels hh ON hh.ID = rd.HOSTEL_ID";

// Readers reached over a TCP port: a positive port and an IP that is neither empty nor the literal
// "MQTT".
constexpr const char* kTelnetCondition =
    "rd.PORT > 0 AND COALESCE(rd.IP, \"\") <> \"\" AND rd.IP <> \"MQTT\"";

// Reader 0 never joins a room, and a reader used by two rooms gives one row per room.
constexpr const char* kCardSelect =
    "SELECT k.KEYCARD, k.HOSTEL_ID, k.READER_ID, k.VALID_FROM, k.VALID_TO, k.ROLES, k.NOTES, "
    "hh.DESCRIPTION AS HOSTEL_DESCRIPTION, res.ID AS RESOURCE_ID, res.TITLE AS RESOURCE_TITLE "
    "FROM hostel_keycards k LEFT JOIN hostel_hostels hh ON hh.ID = k.HOSTEL_ID "
    "LEFT JOIN hostel_resources res ON res.READER_ID = k.READER_ID AND k.READER_ID <> 0";

// Empty pieces are dropped: "a,,b," gives {"a", "b"}, and an empty text gives an empty list.
std::vector<std::string> SplitComma(const std::string& text) {
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, ','))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

std::string JoinComma(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts)
        text += (text.empty() ? "" : ",") + part;
    return text;
}

// Every card code is bound here, so its parameter is also passed to SetParamSecret.
void BindKey(TQuery& query, const std::string& key) {
    query.SetParam("KEYCARD", key);
    query.SetParamSecret("KEYCARD");
}

// Floors to midnight of the same day: 45000.75 gives 45000.
TDateTime DayOf(TDateTime value) {
    return TDateTime(std::floor(value.Days()));
}

} // namespace

TRfidDAL::TRfidDAL(TDbConnection& connection)
    : connection_(connection) {}

std::unique_ptr<TQuery> TRfidDAL::Query(std::string sql) const {
    return NewQuery("Rfid", &connection_, std::move(sql));
}

bool TRfidDAL::IsConnected() const {
    return connection_.Connected();
}

TRfidReader TRfidDAL::ReaderFromRow(const TQuery& query) {
    TRfidReader reader;
    reader.Id = static_cast<int>(query.AsInt64("ID"));
    reader.HostelId = static_cast<int>(query.AsInt64("HOSTEL_ID"));
    // RESOURCE_ID2 comes from the subquery in kReaderSelect: the lowest room id that uses this
    // reader.
    reader.ResourceId = static_cast<int>(query.AsInt64("RESOURCE_ID2"));
    reader.Title = query.AsText("TITLE");
    reader.Description = query.AsText("DESCRIPTION");
    reader.CustomParam = query.AsText("CUSTOM_PARAM");
    reader.Params = SplitComma(query.AsText("PARAMS"));
    reader.Ip = query.AsText("IP");
    reader.Port = static_cast<int>(query.AsInt64("PORT"));
    return reader;
}

std::optional<std::vector<TRfidReader>> TRfidDAL::LoadReaders(bool onlyTelnet) {
    // The WHERE is added only for onlyTelnet; the order by title and then id holds either way.
    auto query = Query(std::string(kReaderSelect) + (onlyTelnet ? " WHERE " : "")
                       + (onlyTelnet ? kTelnetCondition : "") + " ORDER BY rd.TITLE, rd.ID");
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadReaders) Error: " + query->LastError());
        return std::nullopt;
    }
    std::vector<TRfidReader> readers;
    for (query->First(); !query->Eof(); query->Next())
        readers.push_back(ReaderFromRow(*query));
    return readers;
}

std::unique_ptr<TRfidReader> TRfidDAL::LoadOneReader(const std::string& condition, int first,
                                                     const std::string& second) {
    // The condition is pasted into the SQL while the values go in as :FIRST and :SECOND; LIMIT 1
    // keeps the first reader by title and id.
    auto query = Query(std::string(kReaderSelect) + " WHERE " + condition
                       + " ORDER BY rd.TITLE, rd.ID LIMIT 1");
    query->SetParam("FIRST", first);
    // SECOND is bound only when the condition names it, as LoadResourceReader's does not.
    if (condition.find(":SECOND") != std::string::npos)
        query->SetParam("SECOND", second);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadReader) Error: " + query->LastError());
        return nullptr;
    }
    query->First();
    return query->Eof() ? nullptr : std::make_unique<TRfidReader>(ReaderFromRow(*query));
}

std::unique_ptr<TRfidReader> TRfidDAL::LoadReader(int hostelId, const std::string& param) {
    return LoadOneReader("rd.HOSTEL_ID = :FIRST AND rd.PARAMS = :SECOND", hostelId, param);
}

std::unique_ptr<TRfidReader> TRfidDAL::LoadResourceReader(int resourceId) {
    // No room with that id, or a room without a reader, gives null.
    return LoadOneReader(
        "rd.ID = (SELECT READER_ID FROM hostel_resources WHERE ID = :FIRST LIMIT 1)", resourceId,
        {});
}

std::unique_ptr<TKeyCard> TRfidDAL::LoadKeyCard(const std::string& key) {
    // An empty code returns null without asking the database.
    if (key.empty())
        return nullptr;
    auto query =
        Query(std::string(kCardSelect) + " WHERE k.KEYCARD = :KEYCARD ORDER BY k.READER_ID");
    BindKey(*query, key);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(LoadKeyCard) Error: " + query->LastError());
        return nullptr;
    }
    query->First();
    if (query->Eof())
        return nullptr;
    auto card = std::make_unique<TKeyCard>();
    card->Key = query->AsText("KEYCARD");
    // Rows come ordered by READER_ID, so the duplicate rows from the room join sit next to each
    // other; starting at -1 lets the first row through.
    int lastReader = -1;
    for (; !query->Eof(); query->Next()) {
        const int readerId = static_cast<int>(query->AsInt64("READER_ID"));
        if (readerId == lastReader)
            continue; // a reader shared by two rooms joins twice
        lastReader = readerId;
        TKey access;
        access.HostelId = static_cast<int>(query->AsInt64("HOSTEL_ID"));
        access.ReaderId = readerId;
        access.ValidFrom = DateTimeOf(*query, "VALID_FROM");
        access.ValidTo = DateTimeOf(*query, "VALID_TO");
        access.Roles = SplitComma(query->AsText("ROLES"));
        access.Notes = query->AsText("NOTES");
        card->AccessList.push_back(std::move(access));
    }
    return card;
}

bool TRfidDAL::SaveKeyCard(const TKeyCard& card) {
    if (card.Key.empty())
        return false;
    // All permissions are written or none: a failed row returns before Commit, so nothing is
    // committed.
    TTransaction transaction(connection_);
    if (!transaction.Active())
        return false;
    for (const auto& access : card.AccessList) {
        // REPLACE overwrites a row with the same key; permissions missing from AccessList are left
        // in the table.
        auto query = Query("REPLACE INTO hostel_keycards (KEYCARD, HOSTEL_ID, READER_ID, "
                           "VALID_FROM, VALID_TO, ROLES, NOTES) VALUES (:KEYCARD, :HOSTEL_ID, "
                           ":READER_ID, :VALID_FROM, :VALID_TO, :ROLES, :NOTES)");
        BindKey(*query, card.Key);
        query->SetParam("HOSTEL_ID", access.HostelId);
        query->SetParam("READER_ID", access.ReaderId);
        BindDateTime(*query, "VALID_FROM", access.ValidFrom);
        BindDateTime(*query, "VALID_TO", access.ValidTo);
        query->SetParam("ROLES", JoinComma(access.Roles));
        query->SetParam("NOTES", access.Notes);
        if (!ExecQueryParam(query.get()))
            return false;
    }
    return transaction.Commit();
}

bool TRfidDAL::DeleteKeyCard(const std::string& key, int readerId) {
    // Removes the card's permission at one reader; DeleteKeyCardHostel below removes all of its
    // permissions in one hostel.
    auto query =
        Query("DELETE FROM hostel_keycards WHERE KEYCARD = :KEYCARD AND READER_ID = :READER_ID");
    BindKey(*query, key);
    query->SetParam("READER_ID", readerId);
    return ExecQueryParam(query.get());
}

bool TRfidDAL::DeleteKeyCardHostel(const std::string& key, int hostelId) {
    auto query =
        Query("DELETE FROM hostel_keycards WHERE KEYCARD = :KEYCARD AND HOSTEL_ID = :HOSTEL_ID");
    BindKey(*query, key);
    query->SetParam("HOSTEL_ID", hostelId);
    return ExecQueryParam(query.get());
}

// A readerId of 0 or less asks about any reader; a failed query counts as not used.
bool TRfidDAL::KeyCardIsUsed(const std::string& key, int readerId) {
    auto query =
        Query(std::string("SELECT COUNT(*) AS N FROM hostel_keycards WHERE KEYCARD = :KEYCARD")
              + (readerId > 0 ? " AND READER_ID = :READER_ID" : ""));
    BindKey(*query, key);
    if (readerId > 0)
        query->SetParam("READER_ID", readerId);
    if (!ExecQueryParam(query.get()))
        return false;
    query->First();
    return !query->Eof() && query->AsInt64("N") > 0;
}

std::unique_ptr<TDataset> TRfidDAL::ViewReadersDs(int hostelId, const std::string& filter,
                                                  bool onlyTelnet) {
    std::vector<std::string> where;
    if (hostelId > 0)
        where.push_back("rd.HOSTEL_ID = :HOSTEL_ID");
    if (onlyTelnet)
        where.push_back(kTelnetCondition);
    // The filter matches anywhere in the title or the description.
    if (!filter.empty())
        where.push_back("(rd.TITLE LIKE CONCAT(\"%\", :FILTER, \"%\") OR rd.DESCRIPTION LIKE "
                        "CONCAT(\"%\", :FILTER, \"%\"))");
    auto query = Query(std::string(kReaderSelect) + JoinConditions(true, where, "AND")
                       + " ORDER BY rd.TITLE, rd.ID");
    if (hostelId > 0)
        query->SetParam("HOSTEL_ID", hostelId);
    if (!filter.empty())
        query->SetParam("FILTER", filter);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

std::unique_ptr<TDataset> TRfidDAL::ViewKeyCards(int hostelId, int resourceId,
                                                 bool inclMultiRoomCards, TDateTime today) {
    // Always applied: the card must be valid on today's date. Dates alone are compared, so the
    // times of ValidFrom and ValidTo do not count, and today is floored by DayOf.
    std::vector<std::string> where = {
        "DATE(:TODAY) BETWEEN DATE(k.VALID_FROM) AND DATE(k.VALID_TO)"};
    if (hostelId > 0)
        where.push_back("k.HOSTEL_ID = :HOSTEL_ID");
    // With inclMultiRoomCards, permissions joined to no room are kept beside the room's; without
    // it, the next condition drops them even when no room is asked for.
    if (resourceId > 0)
        where.push_back(inclMultiRoomCards ? "(res.ID = :RESOURCE_ID OR res.ID IS NULL)"
                                           : "res.ID = :RESOURCE_ID");
    if (!inclMultiRoomCards)
        where.push_back("res.ID IS NOT NULL");
    auto query = Query(std::string(kCardSelect) + JoinConditions(true, where, "AND")
                       + " ORDER BY k.VALID_FROM, k.KEYCARD, k.READER_ID");
    BindDateTime(*query, "TODAY", DayOf(today));
    if (hostelId > 0)
        query->SetParam("HOSTEL_ID", hostelId);
    if (resourceId > 0)
        query->SetParam("RESOURCE_ID", resourceId);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

std::unique_ptr<TDataset> TRfidDAL::ViewReaderKeyCards(int hostelId, int readerId,
                                                       bool inclMultiRoomCards, TDateTime today) {
    std::vector<std::string> where = {
        "DATE(:TODAY) BETWEEN DATE(k.VALID_FROM) AND DATE(k.VALID_TO)"};
    if (hostelId > 0)
        where.push_back("k.HOSTEL_ID = :HOSTEL_ID");
    if (readerId > 0)
        where.push_back(inclMultiRoomCards ? "(k.READER_ID = :READER_ID OR res.ID IS NULL)"
                                           : "k.READER_ID = :READER_ID");
    // DISTINCT on code and notes gives one row per card, however many readers it opens.
    auto query = Query("SELECT DISTINCT k.KEYCARD, k.NOTES FROM hostel_keycards k "
                       "LEFT JOIN hostel_resources res ON res.READER_ID = k.READER_ID AND "
                       "k.READER_ID <> 0"
                       + JoinConditions(true, where, "AND") + " ORDER BY k.KEYCARD");
    BindDateTime(*query, "TODAY", DayOf(today));
    if (hostelId > 0)
        query->SetParam("HOSTEL_ID", hostelId);
    if (readerId > 0)
        query->SetParam("READER_ID", readerId);
    if (!ExecQueryParam(query.get()))
        return nullptr;
    return RowsToDataset(*query);
}

bool TRfidDAL::DeleteReaders(int hostelId, int resourceId) {
    // Deletes the reader the room uses, only when that reader belongs to hostelId.
    auto query = Query("DELETE FROM hostel_readers WHERE HOSTEL_ID = :HOSTEL_ID AND ID = "
                       "(SELECT READER_ID FROM hostel_resources WHERE ID = :RESOURCE_ID)");
    query->SetParam("HOSTEL_ID", hostelId);
    query->SetParam("RESOURCE_ID", resourceId);
    return ExecQueryParam(query.get());
}

} // namespace vesk
