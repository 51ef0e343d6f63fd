/*
 * Finds which database server serves an application by asking a directory database. ReadIni builds
 * the directory's address and account from INI settings, and the constructor keeps them.
 * GetApplicationServerNew opens a temporary connection and runs Lookup on it. Every failure there
 * is logged and turned into the caller's current settings.
 */
#include "data/TApplicationDirectory.h"

#include "config/PasswordScrambling.h"
#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "log/Log.h"
#include "platform/TIniFile.h"

#include <stdexcept>

namespace vesk {

namespace {

constexpr const char* kSection = "Directory";

// Throws on a query error, on no row and on several rows; the caller turns each of these throws
// into the fallback.
TDbSettings Lookup(TDbConnection& connection, const std::string& appName,
                   const std::string& userName, const std::string& dbName) {
    std::string sql = "Select Distinct Server, Port, `User`, Pass, DB From view_env_apps "
                      "Where AppId = :APP And DB = :DB";
    // The user filter is added only for a named user, and its parameter is bound under the same
    // test.
    if (!userName.empty())
        sql += " And `User` = :USR";
    auto query = NewQuery("GetApplicationServerNew", &connection, sql);
    query->SetParam("APP", appName);
    query->SetParam("DB", dbName);
    if (!userName.empty())
        query->SetParam("USR", userName);
    if (!ExecQueryParam(query.get()))
        throw std::runtime_error(query->LastError());
    if (query->RowCount() == 0) {
        // Retries once without the user; the recursive call gets an empty name, so it cannot
        // recurse again.
        if (!userName.empty())
            return Lookup(connection, appName, "", dbName);
        throw std::runtime_error("No extra server found");
    }
    // Distinct folds identical rows, so only differing settings for the same key count as several.
    if (query->RowCount() > 1)
        throw std::runtime_error("Multiple rows!");
    query->First();
    TDbSettings found;
    found.Host = query->AsText("Server");
    found.Port = static_cast<std::uint32_t>(query->AsInt64("Port"));
    found.User = query->AsText("User");
    found.Pass = query->AsText("Pass");
    found.Db = query->AsText("DB");
    return found;
}

} // namespace

TApplicationDirectory::TServer TApplicationDirectory::ReadIni(const TIniFile& ini,
                                                              const TScrambleKey* key) {
    TServer server;
    server.Host = ini.ReadString(kSection, "Host", "");
    const int port = ini.ReadInteger(kSection, "Port", static_cast<int>(server.Port));
    // A missing or out-of-range port keeps the default 10848.
    if (port > 0 && port < 65536)
        server.Port = static_cast<std::uint32_t>(port);
    server.User = ini.ReadString(kSection, "User", "");
    server.Database = ini.ReadString(kSection, "Db", server.Database);
    const std::string scrambled = ini.ReadString(kSection, "Pass", "");
    // Without a key or a scrambled value, the password stays empty; a failed unscramble is only
    // logged, and the log line leaves the value out.
    if (!scrambled.empty() && key) {
        if (auto plain = UnscramblePassword(scrambled, *key))
            server.Password = *plain;
        else
            LogMessage(TLogLevel::Warning,
                       "(Directory) The password of the directory account cannot be read");
    }
    return server;
}

TDbSettings TApplicationDirectory::GetApplicationServerNew(const std::string& appName,
                                                           const std::string& userName,
                                                           const std::string& dbName,
                                                           const TDbSettings& current) const {
    try {
        if (server_.Host.empty())
            throw std::runtime_error("no directory server configured");
        TConnectionParams params;
        params.Host = server_.Host;
        params.Port = server_.Port;
        params.User = server_.User;
        params.Password = server_.Password;
        params.Database = server_.Database;
        // Its own short-lived connection: closed when it goes out of scope, in every case.
        TDbConnection directory(params);
        // A failed connect throws its error text into the catch below.
        if (!directory.Connect())
            throw std::runtime_error(directory.LastError());
        TDbSettings found = Lookup(directory, appName, userName, dbName);
        // The schema account is the workstation's own, not the directory's.
        found.CreateUsr = current.CreateUsr;
        found.CreatePass = current.CreatePass;
        return found;
    } catch (const std::exception& error) {
        LogMessage(TLogLevel::Warning,
                   std::string("DB selection unavailable, switching to default: ") + error.what());
        return current;
    }
}

} // namespace vesk
