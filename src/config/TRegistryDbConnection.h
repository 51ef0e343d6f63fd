#pragma once

// A database connection as the key store's "Db" subkey holds it. The database settings of
// the settings root are filled from it and published through it.

#include <string>
#include <vector>

namespace vesk {

struct TRegistryDbConnection {
    static constexpr int kDefaultPort = 10848;

    std::string Host;
    std::string User;
    std::string Password; ///< plain text, in memory only
    std::string Database;
    int Port = kDefaultPort;
    std::string Protocol;
    std::vector<std::string> Properties; ///< "name=value" entries, one per line when stored

    bool operator==(const TRegistryDbConnection&) const = default;
};

} // namespace vesk
