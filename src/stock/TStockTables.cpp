/*
 * Implements IStockTables directly on one borrowed connection. Variables are key/value rows in the
 * vars table, and GetMax reads a column's maximum. Variable keys and values are bound as
 * parameters. GetMax alone splices table and column names into the text, so it first checks them
 * with IsPlainName.
 */
#include "stock/TStockTables.h"

#include "data/ExecQuery.h"
#include "log/Log.h"

#include <cctype>

namespace vesk {
namespace {

// Table and column names are the program's own; anything else is refused rather than quoted.
bool IsPlainName(std::string_view name) {
    if (name.empty())
        return false;
    for (const char c : name) {
        // Only letters, digits and underscore pass, so a backtick or a blank gets the name
        // refused. The unsigned char cast keeps isalnum defined for bytes above 127.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    }
    return true;
}

} // namespace

TStockTables::TStockTables(TDbConnection* connection)
    : connection_(connection) {}

std::string TStockTables::GetVariable(std::string_view key, std::string_view defaultValue) {
    auto query =
        NewQuery("GetVariable", connection_, "Select `VALUE` From vars Where `VAR` = :VAR Limit 1");
    query->SetParam("VAR", key);
    // A failed read and a missing key both give the default; a stored empty value is returned as
    // it is.
    if (!ExecQueryParam(query.get()) || query->Eof())
        return std::string(defaultValue);
    return query->AsText(std::size_t{0});
}

bool TStockTables::SetVariable(std::string_view key, std::string_view value) {
    // One statement either inserts a new key or overwrites the value of an existing key; :VALUE is
    // bound once and used in both places.
    auto query = NewQuery("SetVariable", connection_,
                          "Insert Into vars (`VAR`, `VALUE`) Values (:VAR, :VALUE) "
                          "On Duplicate Key Update `VALUE` = :VALUE");
    query->SetParam("VAR", key);
    query->SetParam("VALUE", value);
    return ExecQueryParam(query.get());
}

std::int64_t TStockTables::GetMax(std::string_view table, std::string_view column) {
    if (!IsPlainName(table) || !IsPlainName(column)) {
        LogMessage(4, "(GetMax) Refused table or column name");
        return -1;
    }
    auto query = NewQuery("GetMax", connection_);
    // Coalesce turns the null Max of an empty table into 0, so -1 means only a refused name or a
    // failed read.
    if (!ExecQuery(query.get(), "Select Coalesce(Max(`" + std::string(column) + "`), 0) From `"
                                    + std::string(table) + "`")
        || query->Eof())
        return -1;
    return query->AsInt64(std::size_t{0});
}

} // namespace vesk
