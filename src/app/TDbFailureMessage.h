#pragma once
// What the operator reads when the till cannot reach its database at start-up.

#include <QString>

#include <filesystem>

namespace vesk {

class TDbConnection;
struct TDbSettings;

struct TDbFailureMessage {
    /// The reason (an unusable INI setting, else the server's or the network's answer) and
    /// the INI file whose section "Server" holds the connection, translated.
    [[nodiscard]] static QString Text(const TDbSettings& settings, const TDbConnection& connection,
                                      const std::filesystem::path& iniFile);
};

} // namespace vesk
