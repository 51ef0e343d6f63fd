#pragma once

#include "data/TQuery.h"
#include "documents/TDocType.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDbConnection;

/// The document type table `type_document`. Single loads and the look-up by property read
/// one cached copy of all rows, which every write drops so the next load sees the change.
class TDocTypeDAL {
public:
    explicit TDocTypeDAL(TDbConnection* connection);

    /// A new type filled from the row; an empty type (id 0) when there is none.
    [[nodiscard]] std::unique_ptr<TDocType> Load(int id);
    /// Writes the type (a new id for id 0 or below) and returns the id; 0 on failure.
    [[nodiscard]] int Save(TDocType& type);
    [[nodiscard]] bool Delete(int id);
    [[nodiscard]] std::string GetProperties(int id);
    /// Id of the first cached row whose property text contains the token; 0 when none.
    [[nodiscard]] int GetDocTypeFromProperty(const std::string& token);

    /// First form: group when not empty, level at most `userLevel` when 0 or above, only
    /// active ones when asked; ordered by id.
    [[nodiscard]] std::vector<std::unique_ptr<TDocType>>
    GetDocumentTypes(const std::string& group, int userLevel, bool onlyActive);
    /// Second form: active types of the group and direction (`dtAll` for any), ordered by
    /// `ORDER_IDX` descending, then id.
    [[nodiscard]] std::vector<std::unique_ptr<TDocType>>
    GetDocumentTypes(const std::string& group, TDocumentType direction, int userLevel);

    /// Rows whose text columns contain the search text (all rows for an empty one), only
    /// active ones when asked. None when the query failed.
    [[nodiscard]] std::unique_ptr<TQuery> View(const std::string& searchText, bool onlyActive);

    [[nodiscard]] bool Connected() const;

    /// Stored colour text: "$" and eight hex digits; none is $FFFFFFFF.
    [[nodiscard]] static std::string ColorText(std::optional<std::uint32_t> color);
    /// Reads "$hex", a decimal number or a named colour; nullopt when it is none of them.
    [[nodiscard]] static std::optional<std::optional<std::uint32_t>>
    ParseColor(const std::string& text);

private:
    [[nodiscard]] bool OpenCache();
    void CloseCache() { cache_.reset(); }
    [[nodiscard]] static std::unique_ptr<TDocType> FromRow(const TQuery& row);
    [[nodiscard]] std::vector<std::unique_ptr<TDocType>>
    LoadAll(const std::string& sql, const std::vector<std::pair<std::string, std::string>>& params,
            const std::vector<std::pair<std::string, int>>& intParams);

    TDbConnection* connection_;
    std::unique_ptr<TQuery> cache_;
};

} // namespace vesk
