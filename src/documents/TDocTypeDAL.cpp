/*
 * Reads and writes the document type table through the database connection, mapping each row to a
 * TDocType and back. Single loads and the property look-up walk one cached query of every row; the
 * list queries select ids and then load each id from that cache. Save and Delete drop the cache so
 * the next read queries the table again. Colours are stored as text and parsed back from hex,
 * decimal or a colour name; a transfer list is stored as its first entry plus the comma-separated
 * rest.
 */
#include "documents/TDocTypeDAL.h"

#include "data/ExecQuery.h"
#include "data/InsertWithNextId.h"
#include "data/TDbConnection.h"
#include "log/Log.h"

#include <array>
#include <charconv>

namespace vesk {
namespace {

// Name-to-value pair of the colour table that ParseColor searches.
struct TNamedColor {
    const char* Name;
    std::uint32_t Value;
};

// The named colours of the platform's colour set that stored types use (BGR values).
constexpr std::array<TNamedColor, 16> kNamedColors{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
}};

// Stored value meaning no colour: ColorText writes it for an empty optional and ParseColor turns
// it back into one.
constexpr std::uint32_t kNoColor = 0xFFFFFFFF;

// dtNone and dtAll both write "-", which DirectionFromCode reads back as dtNone.
std::string DirectionCode(TDocumentType direction) {
    switch (direction) {
    case TDocumentType::dtInput:
        return "I";
    case TDocumentType::dtOutput:
        return "O";
    default:
        return "-";
    }
}

// No influence is written as "0", which StockInfluenceFromCode reads back as no influence.
std::string InfluenceCode(TDocStockInfluence influence) {
    switch (influence) {
    case TDocStockInfluence::dsiIncrease:
        return "+";
    case TDocStockInfluence::dsiDecrease:
        return "-";
    default:
        return "0";
    }
}

} // namespace

TDocTypeDAL::TDocTypeDAL(TDbConnection* connection)
    : connection_(connection) {}

bool TDocTypeDAL::Connected() const {
    // A null connection counts as not connected rather than being dereferenced.
    return connection_ && connection_->Connected();
}

std::string TDocTypeDAL::ColorText(std::optional<std::uint32_t> color) {
    // Ten bytes hold "$", eight hex digits and the terminating null.
    char text[10];
    std::snprintf(text, sizeof text, "$%08X", color.value_or(kNoColor));
    return text;
}

// The outer optional says whether the text was readable; the inner one is the colour, empty for no
// colour.
std::optional<std::optional<std::uint32_t>> TDocTypeDAL::ParseColor(const std::string& text) {
    // Names are matched exactly, before any number parsing.
    for (const auto& named : kNamedColors) {
        if (text == named.Name) {
            return std::optional<std::uint32_t>(named.Value);
        }
    }
    std::uint32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    int base = 10;
    bool negative = false;
    // "$" selects hex and "-" a negated decimal; any other text is read as plain decimal.
    if (!text.empty() && text[0] == '$') {
        ++first;
        base = 16;
    } else if (!text.empty() && text[0] == '-') {
        ++first;
        negative = true;
    }
    // Empty text, or "$" or "-" alone, leaves nothing to parse and is unreadable.
    if (first == last) {
        return std::nullopt;
    }
    const auto [end, error] = std::from_chars(first, last, value, base);
    // Trailing characters, or a value that does not fit in 32 bits, make the whole text
    // unreadable.
    if (error != std::errc() || end != last) {
        return std::nullopt;
    }
    if (negative) {
        // The negation wraps modulo 2^32: "-1" becomes FFFFFFFF, which the next check turns into
        // no colour.
        value = static_cast<std::uint32_t>(-static_cast<std::int64_t>(value));
    }
    if (value == kNoColor) {
        return std::optional<std::uint32_t>();
    }
    return std::optional<std::uint32_t>(value);
}

bool TDocTypeDAL::OpenCache() {
    // The cache is kept until a write drops it; a failed query leaves it empty, so the next call
    // tries again.
    if (cache_) {
        return true;
    }
    auto query = NewQuery("DocumentTypes", connection_, "SELECT * FROM type_document");
    if (!ExecQueryParam(query.get())) {
        return false;
    }
    cache_ = std::move(query);
    return true;
}

std::unique_ptr<TDocType> TDocTypeDAL::FromRow(const TQuery& row) {
    auto type = std::make_unique<TDocType>();
    type->Id = static_cast<int>(row.AsInt64("ID"));
    type->Group = row.AsText("GROUP");
    type->Description = row.AsText("DESCRIPTION");
    type->DocStockType = TDocType::DirectionFromCode(row.AsText("DOCTYPE"));
    type->StockInfluence = TDocType::StockInfluenceFromCode(row.AsText("STOCK_INFLUENCE"));
    type->Level = static_cast<int>(row.AsInt64("LEVEL"));
    type->Active = row.AsText("IS_ACTIVE") == "1";
    type->SetStoredProperties(row.AsText("PROPERTIES"));
    // TRANSFER_ALL is split on commas like the property list, then TRANSFER_TO is put in front,
    // undoing the split Save makes.
    const auto all = row.AsText("TRANSFER_ALL");
    if (!all.empty()) {
        TDocType split;
        split.SetStoredProperties(all);
        type->TransferrableTo = split.Properties;
    }
    const auto to = row.AsText("TRANSFER_TO");
    if (!to.empty()) {
        type->TransferrableTo.insert(type->TransferrableTo.begin(), to);
    }
    // Colour and sort key are read together: a colour that cannot be read leaves both at 0.
    if (const auto color = ParseColor(row.AsText("COLOR"))) {
        // A readable no-colour value gives an empty Color, not 0.
        type->Color = *color;
        type->OrderIdx = static_cast<int>(row.AsInt64("ORDER_IDX"));
    } else {
        type->Color = 0;
        type->OrderIdx = 0;
    }
    return type;
}

std::unique_ptr<TDocType> TDocTypeDAL::Load(int id) {
    if (OpenCache()) {
        // Linear scan of the cached rows, in the order the query returned them.
        for (cache_->First(); !cache_->Eof(); cache_->Next()) {
            if (cache_->AsInt64("ID") == id) {
                return FromRow(*cache_);
            }
        }
    }
    // A missing id and an unreadable table both give a default type with id 0.
    auto empty = std::make_unique<TDocType>();
    return empty;
}

int TDocTypeDAL::Save(TDocType& type) {
    // Only the columns the type carries are written; the active flag and whatever else the
    // back office keeps in the row stay as they are (an insert gets the table's defaults).
    // A new type is a plain insert under "largest + 1", so two tills adding a type at the
    // same moment both keep theirs; an existing one is updated in place.
    const bool isNew = type.Id <= 0;
    // Writes every carried column under the given id and reports the insert outcome;
    // InsertWithNextId calls it with the id it picks for a new type.
    auto write = [&](std::int64_t id) {
        auto query = NewQuery(
            "SaveDocType", connection_,
            std::string("INSERT INTO type_document (ID, `GROUP`, DESCRIPTION, DOCTYPE, "
                        "STOCK_INFLUENCE, TRANSFER_TO, LEVEL, PROPERTIES, TRANSFER_ALL, COLOR, "
                        "ORDER_IDX) VALUES (:ID, :GRP, :DESCRIPTION, :DOCTYPE, :STOCK_INFLUENCE, "
                        ":TRANSFER_TO, :LEVEL, :PROPERTIES, :TRANSFER_ALL, :COLOR, :ORDER_IDX)")
                + (isNew ? ""
                         : " ON DUPLICATE KEY UPDATE `GROUP` = VALUES(`GROUP`), DESCRIPTION = "
                           "VALUES(DESCRIPTION), DOCTYPE = VALUES(DOCTYPE), STOCK_INFLUENCE = "
                           "VALUES(STOCK_INFLUENCE), TRANSFER_TO = VALUES(TRANSFER_TO), LEVEL = "
                           "VALUES(LEVEL), PROPERTIES = VALUES(PROPERTIES), TRANSFER_ALL = "
                           "VALUES(TRANSFER_ALL), COLOR = VALUES(COLOR), ORDER_IDX = "
                           "VALUES(ORDER_IDX)"));
        query->SetParam("ID", id);
        query->SetParam("GRP", type.Group);
        query->SetParam("DESCRIPTION", type.Description);
        query->SetParam("DOCTYPE", DirectionCode(type.DocStockType));
        query->SetParam("STOCK_INFLUENCE", InfluenceCode(type.StockInfluence));
        // An empty transfer list is stored as "0" with nothing further; otherwise the first entry
        // goes to TRANSFER_TO and the rest, comma-joined, to TRANSFER_ALL.
        if (type.TransferrableTo.empty()) {
            query->SetParam("TRANSFER_TO", "0");
            query->SetParam("TRANSFER_ALL", "");
        } else {
            query->SetParam("TRANSFER_TO", type.TransferrableTo.front());
            TDocType rest;
            rest.Properties.assign(type.TransferrableTo.begin() + 1, type.TransferrableTo.end());
            query->SetParam("TRANSFER_ALL", rest.StoredProperties());
        }
        query->SetParam("LEVEL", type.Level);
        query->SetParam("PROPERTIES", type.StoredProperties());
        // An empty Color is stored as the no-colour text "$FFFFFFFF".
        query->SetParam("COLOR", ColorText(type.Color));
        query->SetParam("ORDER_IDX", type.OrderIdx);
        return InsertOutcomeOf(ExecQueryParam(query.get()), *query);
    };
    std::optional<std::int64_t> saved;
    if (isNew) {
        saved = InsertWithNextId(*connection_, "type_document", "ID", write);
    } else if (write(type.Id) == TInsertOutcome::Inserted) {
        saved = type.Id;
    }
    // Dropped on success and failure alike, so the next Load queries the table again.
    CloseCache();
    if (!saved) {
        return 0;
    }
    // The caller's type takes the id it was stored under, for a new type the one InsertWithNextId
    // chose.
    type.Id = static_cast<int>(*saved);
    return type.Id;
}

bool TDocTypeDAL::Delete(int id) {
    auto query = NewQuery("DeleteDocType", connection_, "DELETE FROM type_document WHERE ID = :ID");
    query->SetParam("ID", id);
    const bool done = ExecQueryParam(query.get());
    // Dropped even when the delete fails.
    CloseCache();
    return done;
}

std::string TDocTypeDAL::GetProperties(int id) {
    auto query = NewQuery("GetProperties", connection_,
                          "SELECT PROPERTIES FROM type_document WHERE ID = :ID");
    query->SetParam("ID", id);
    // A failed query, a missing row and an empty stored list all give an empty text.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return {};
    }
    return query->AsText(std::size_t{0});
}

int TDocTypeDAL::GetDocTypeFromProperty(const std::string& token) {
    if (!OpenCache()) {
        return 0;
    }
    for (cache_->First(); !cache_->Eof(); cache_->Next()) {
        // The token is matched as a substring of the stored comma-separated text, so it also
        // matches inside a longer token or across a comma; the first match in cache order wins.
        if (cache_->AsText("PROPERTIES").find(token) != std::string::npos) {
            return static_cast<int>(cache_->AsInt64("ID"));
        }
    }
    return 0;
}

std::vector<std::unique_ptr<TDocType>>
TDocTypeDAL::LoadAll(const std::string& sql,
                     const std::vector<std::pair<std::string, std::string>>& params,
                     const std::vector<std::pair<std::string, int>>& intParams) {
    std::vector<std::unique_ptr<TDocType>> types;
    auto query = NewQuery("GetDocumentTypes", connection_, sql);
    for (const auto& [name, value] : params) {
        query->SetParam(name, value);
    }
    for (const auto& [name, value] : intParams) {
        query->SetParam(name, value);
    }
    // A failed query gives an empty list, the same as no matching types.
    if (!ExecQueryParam(query.get())) {
        return types;
    }
    for (query->First(); !query->Eof(); query->Next()) {
        // Each id is loaded again through the cache, so a row the cache does not hold comes back
        // as an empty type with id 0.
        types.push_back(Load(static_cast<int>(query->AsInt64("ID"))));
    }
    return types;
}

std::vector<std::unique_ptr<TDocType>>
TDocTypeDAL::GetDocumentTypes(const std::string& group, int userLevel, bool onlyActive) {
    // "1 = 1" lets every optional filter be appended with AND.
    std::string sql = "SELECT ID FROM type_document WHERE 1 = 1";
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::pair<std::string, int>> intParams;
    if (!group.empty()) {
        sql += " AND type_document.`GROUP` = :GRP";
        params.emplace_back("GRP", group);
    }
    // A negative level turns the level filter off.
    if (userLevel >= 0) {
        sql += " AND LEVEL <= :LVL";
        intParams.emplace_back("LVL", userLevel);
    }
    if (onlyActive) {
        sql += " AND type_document.IS_ACTIVE = \"1\"";
    }
    sql += " ORDER BY ID";
    return LoadAll(sql, params, intParams);
}

std::vector<std::unique_ptr<TDocType>>
TDocTypeDAL::GetDocumentTypes(const std::string& group, TDocumentType direction, int userLevel) {
    // This form always keeps only active types.
    std::string sql = "SELECT ID FROM type_document WHERE IS_ACTIVE = \"1\"";
    std::vector<std::pair<std::string, std::string>> params;
    std::vector<std::pair<std::string, int>> intParams;
    if (!group.empty()) {
        sql += " AND type_document.`GROUP` = :GRP";
        params.emplace_back("GRP", group);
    }
    if (userLevel >= 0) {
        sql += " AND LEVEL <= :LVL";
        intParams.emplace_back("LVL", userLevel);
    }
    // dtNone still filters, on the stored code "-".
    if (direction != TDocumentType::dtAll) {
        sql += " AND DOCTYPE = :DIR";
        params.emplace_back("DIR", DirectionCode(direction));
    }
    sql += " ORDER BY ORDER_IDX DESC, ID";
    return LoadAll(sql, params, intParams);
}

std::unique_ptr<TQuery> TDocTypeDAL::View(const std::string& searchText, bool onlyActive) {
    std::string sql = "SELECT * FROM type_document WHERE 1 = 1";
    if (!searchText.empty()) {
        // One :TEXT parameter, bound once, serves every column; the id is cast to text so it can
        // be searched too.
        sql += " AND (CAST(ID AS CHAR) LIKE :TEXT OR `GROUP` LIKE :TEXT OR DESCRIPTION LIKE "
               ":TEXT OR DOCTYPE LIKE :TEXT OR STOCK_INFLUENCE LIKE :TEXT OR TRANSFER_TO LIKE "
               ":TEXT OR PROPERTIES LIKE :TEXT OR TRANSFER_ALL LIKE :TEXT OR COLOR LIKE :TEXT)";
    }
    if (onlyActive) {
        sql += " AND IS_ACTIVE = \"1\"";
    }
    auto query = NewQuery("ViewDocTypes", connection_, sql);
    if (!searchText.empty()) {
        // The search text is wrapped in % so it matches anywhere in a column; a % or _ inside it
        // acts as a LIKE wildcard.
        query->SetParam("TEXT", "%" + searchText + "%");
    }
    if (!ExecQueryParam(query.get())) {
        // A failed query gives null; an empty result still gives a query.
        return nullptr;
    }
    return query;
}

} // namespace vesk
