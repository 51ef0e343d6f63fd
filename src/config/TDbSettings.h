#pragma once

// The shared database connection as configured: INI section "Server", replaced by the back
// office's key when it is installed and by the application directory at every connect.

#include <cstdint>
#include <string>
#include <vector>

namespace vesk {

class TIniFile;
class TScrambleKey;
struct TRegistryDbConnection;

struct TDbSettings {
    static constexpr std::uint32_t kDefaultPort = 10848;
    static constexpr const char* kDemoDatabase = "vesk_demo";

    std::string Host;
    std::string User;
    std::string Pass; ///< plain in memory; scrambled in the INI file; never logged
    std::string Db;
    std::string Protocol;
    std::uint32_t Port = 0;
    /// "name=value" entries, kept for reference: the connection builds its own list.
    std::vector<std::string> Properties;
    bool Compression = false;
    /// The account with schema rights that rebuilds the large-list copies of views. Both
    /// come from the INI file (the password scrambled) and are never logged.
    std::string CreateUsr;
    std::string CreatePass;

    /// Host, user, password, database, protocol and port from the key store's "Db" subkey.
    void Assign(const TRegistryDbConnection& connection);
    [[nodiscard]] TRegistryDbConnection ToRegistryConnection() const;

    /// Why section "Server" cannot be used as read, empty when it can: a "Port" that is not
    /// a port number, or a "Pass" that cannot be unscrambled. No connection is tried then,
    /// so the password never goes to a server nobody configured.
    std::string IniError;

    /// Section "Server" of `ini`; missing keys give the documented defaults (`defaultHost` for
    /// "Address"). The protocol is always "mysql". A scrambled password that cannot be read
    /// (no key, damaged text) is logged without its value, left empty and named in IniError.
    void ReadIni(const TIniFile& ini, const TScrambleKey* key, const std::string& defaultHost);
    /// Writes section "Server" (texts only when not empty, passwords scrambled). False when a
    /// password could not be scrambled; that key is then left as it was in the file.
    [[nodiscard]] bool WriteIni(TIniFile& ini, const TScrambleKey* key) const;
};

} // namespace vesk
