/*
 * Turns command options, environment variables or an INI file into connection parameters and opens
 * the connection. Resolve with a context reads the INI file when the context names one, and
 * otherwise the options and environment. In both cases --database overrides the database.
 * OpenDatabase prints errors with the command's prefix and sets exitCode: 2 for settings problems,
 * 1 for a failed connect, 0 for success.
 */
#include "veskctl/commands/TServerOptions.h"

#include "config/TDbSettings.h"
#include "config/TScrambleKey.h"
#include "data/TApplicationDirectory.h"
#include "data/TDbConnection.h"
#include "platform/TIniFile.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace vesk::admin {
namespace {

// The option wins even when given empty; next comes a non-empty environment variable, and an empty
// variable counts as unset; last comes the fallback.
std::string OptionOrEnvironment(const TAdminArgs& args, const std::string& option,
                                const char* variable, const std::string& fallback) {
    if (auto value = args.Option(option))
        return *value;
    if (const char* value = std::getenv(variable); value && *value)
        return value;
    return fallback;
}

} // namespace

std::set<std::string> TServerOptions::Names() {
    return {"host", "port", "user", "password-file"};
}

std::optional<TConnectionParams> TServerOptions::Resolve(const TAdminArgs& args,
                                                         std::string& error) {
    TConnectionParams params;
    params.Host = OptionOrEnvironment(args, "host", "VESK_DB_HOST", "127.0.0.1");
    params.User = OptionOrEnvironment(args, "user", "VESK_DB_USER", "root");
    const std::string port = OptionOrEnvironment(args, "port", "VESK_DB_PORT", "10848");
    char* end = nullptr;
    // The whole text must be a number from 1 to 65535: "10848" passes, while "0", "65536", "80x"
    // and empty text are rejected.
    const unsigned long portNumber = std::strtoul(port.c_str(), &end, 10);
    if (port.empty() || *end != '\0' || portNumber == 0 || portNumber > 65535) {
        error = "invalid port: " + port;
        return std::nullopt;
    }
    params.Port = static_cast<unsigned>(portNumber);
    const std::string passwordFile =
        OptionOrEnvironment(args, "password-file", "VESK_DB_PASSWORD_FILE", "");
    // An empty value means no password file and leaves Password empty.
    if (!passwordFile.empty()) {
        // A regular file of a password's size: not a device, pipe or directory that would
        // hang the command or hand it megabytes.
        std::error_code fileError;
        const auto status = std::filesystem::status(passwordFile, fileError);
        if (fileError || !std::filesystem::is_regular_file(status)) {
            error = "the password file " + passwordFile + " is not a regular file";
            return std::nullopt;
        }
        const auto size = std::filesystem::file_size(passwordFile, fileError);
        if (fileError || size > kMaxPasswordFileBytes) {
            error = "the password file " + passwordFile + " is larger than "
                    + std::to_string(kMaxPasswordFileBytes) + " bytes";
            return std::nullopt;
        }
        std::ifstream in(passwordFile);
        if (!in) {
            error = "cannot read the password file " + passwordFile;
            return std::nullopt;
        }
        // Only the first line is the password; a "\r" left by a CRLF line ending is removed.
        std::getline(in, params.Password);
        if (!params.Password.empty() && params.Password.back() == '\r')
            params.Password.pop_back();
    }
    return params;
}

std::optional<TConnectionParams>
TServerOptions::Resolve(const TAdminArgs& args, const TAdminContext& context, std::string& error) {
    // A named INI file replaces the server options entirely; only --database is still taken from
    // the options.
    auto params = context.IniFile.empty() ? Resolve(args, error) : FromIni(context.IniFile, error);
    if (params && args.Option("database"))
        params->Database = *args.Option("database");
    return params;
}

std::optional<TConnectionParams> TServerOptions::FromIni(const std::string& iniFile,
                                                         std::string& error) {
    if (!std::filesystem::is_regular_file(iniFile)) {
        error = "no INI file " + iniFile;
        return std::nullopt;
    }
    TIniFile ini(iniFile);
    std::string keyError;
    // The key always comes from the default file, not --key-file. An unusable key only becomes an
    // error when the INI file's Server/Pass is non-empty.
    const auto key = TScrambleKey::FromFile(TScrambleKey::DefaultFile(), keyError);
    TDbSettings db;
    db.ReadIni(ini, key ? &*key : nullptr, "127.0.0.1");
    if (!key && !ini.ReadString("Server", "Pass", "").empty()) {
        error = "the INI file holds a scrambled password but the key is unusable: " + keyError;
        return std::nullopt;
    }
    if (!db.IniError.empty()) {
        error = iniFile + ": " + db.IniError;
        return std::nullopt;
    }
    // As the till does at every connect: the application directory, when the INI file names
    // one, tells which server serves this database.
    const auto directory = TApplicationDirectory::ReadIni(ini, key ? &*key : nullptr);
    // When the directory names a host, the settings are replaced by what the directory returns for
    // "Vesk", the user and the database, starting from the INI file's settings.
    if (!directory.Host.empty())
        db = TApplicationDirectory(directory).GetApplicationServerNew("Vesk", db.User, db.Db, db);
    TConnectionParams params;
    params.Host = db.Host;
    // A port of 0 from the INI file falls back to TDbSettings::kDefaultPort.
    params.Port = db.Port != 0 ? db.Port : TDbSettings::kDefaultPort;
    params.User = db.User;
    params.Password = db.Pass;
    params.Database = db.Db;
    params.Compression = db.Compression;
    return params;
}

std::unique_ptr<TDbConnection> TServerOptions::OpenDatabase(const TAdminArgs& args,
                                                            const TAdminContext& context,
                                                            std::string_view command,
                                                            int& exitCode) {
    const std::string prefix = "veskctl " + std::string(command) + ": ";
    std::string error;
    const auto params = Resolve(args, context, error);
    // Set to 2 before the checks, so every settings failure returns 2; only a failed connect
    // lowers it to 1.
    exitCode = 2;
    if (!params) {
        *context.Err << prefix << error << "\n";
        return nullptr;
    }
    // A missing database from both the options and the INI file is treated as a usage error.
    if (params->Database.empty()) {
        *context.Err << prefix << "--database DB is required\n";
        return nullptr;
    }
    auto connection = std::make_unique<TDbConnection>(*params);
    if (!connection->Connect()) {
        *context.Err << prefix << "cannot connect: " << connection->LastError() << "\n";
        exitCode = 1;
        return nullptr;
    }
    exitCode = 0;
    return connection;
}

} // namespace vesk::admin
