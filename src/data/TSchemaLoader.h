#pragma once

#include "data/TConnectionParams.h"

#include <filesystem>
#include <string>

namespace vesk {

/// Creates a database from the SQL files in the db/ folder: the schema ("schema/*.sql") and,
/// when asked, the demo data ("demo/*.sql"), each folder in file-name order.
///
/// Files are sent whole as multi-statement batches, so routine bodies need no client-side
/// DELIMITER tricks. The files are UTF-8; the loader's session speaks utf8mb4 and the server
/// converts into the cp1250 columns.
class TSchemaLoader {
public:
    TSchemaLoader(TConnectionParams server, std::filesystem::path dbFolder);

    /// Drops `database` if it exists, creates it and loads the schema (and demo data).
    /// Returns false and fills `LastError()` on the first failing file.
    [[nodiscard]] bool Create(const std::string& database, bool withDemoData);

    /// Drops `database`; false when the server refused.
    [[nodiscard]] bool Drop(const std::string& database);

    [[nodiscard]] const std::string& LastError() const { return lastError_; }

    /// The db/ folder of the source tree this binary was built from, or $VESK_DB_DIR.
    [[nodiscard]] static std::filesystem::path DefaultDbFolder();

    /// True for names we are willing to create or drop: letters, digits and underscores.
    [[nodiscard]] static bool IsValidDatabaseName(const std::string& name);

private:
    [[nodiscard]] bool RunFolder(void* connection, const std::filesystem::path& folder);
    [[nodiscard]] bool RunBatch(void* connection, const std::string& sql, const std::string& origin);

    TConnectionParams server_;
    std::filesystem::path dbFolder_;
    std::string lastError_;
};

} // namespace vesk
