/*
 * Reads and writes the database connection in section "Server" of the INI file, and converts it to
 * and from the key store's connection record. Passwords pass through the scrambling helpers; a
 * password that cannot be read is left empty, and for "Pass" the reason goes to IniError, which
 * ReadIni clears first. The list of properties is stored as one comma-separated text. A Port of 0
 * marks a value that could not be read, and WriteIni then leaves that key as it is in the file.
 */
#include "config/TDbSettings.h"

#include "config/PasswordScrambling.h"
#include "config/TRegistryDbConnection.h"
#include "log/Log.h"
#include "platform/AsciiText.h"
#include "platform/TIniFile.h"

namespace vesk {
namespace {

constexpr std::string_view kSection = "Server";

// The comma-separated list form of the INI key "Properties": entries with blanks, commas or
// quotes are quoted, quotes inside doubled; blanks outside quotes separate entries too.
std::vector<std::string> ParseCommaText(std::string_view text) {
    // For example, a, "b c","x""y" gives the entries a, b c and x"y.
    std::vector<std::string> entries;
    std::size_t i = 0;
    while (i < text.size()) {
        // Commas and blanks between entries are all skipped, so "a,,b" gives {"a", "b"}, with no
        // empty entry in between.
        while (i < text.size() && (text[i] == ',' || static_cast<unsigned char>(text[i]) <= ' '))
            ++i;
        if (i >= text.size())
            break;
        std::string entry;
        // An unterminated quote takes the rest of the text; "" gives one empty entry.
        if (text[i] == '"') {
            for (++i; i < text.size(); ++i) {
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        entry += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                entry += text[i];
            }
        } else {
            // An unquoted entry ends at a comma or blank, and a quote inside it is kept as an
            // ordinary character.
            while (i < text.size() && text[i] != ',' && static_cast<unsigned char>(text[i]) > ' ')
                entry += text[i++];
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string CommaText(const std::vector<std::string>& entries) {
    std::string text;
    for (const auto& entry : entries) {
        if (!text.empty())
            text += ',';
        // An empty entry is quoted as "" because the parser would otherwise skip it; {"a b", "c"}
        // becomes "a b",c with the first entry in quotes.
        bool quote = entry.empty();
        for (const char c : entry)
            quote = quote || c == ',' || c == '"' || static_cast<unsigned char>(c) <= ' ';
        if (!quote) {
            text += entry;
            continue;
        }
        text += '"';
        for (const char c : entry)
            text += c == '"' ? std::string("\"\"") : std::string(1, c);
        text += '"';
    }
    return text;
}

std::string ReadScrambled(const TIniFile& ini, std::string_view name, const TScrambleKey* key,
                          std::string* problem = nullptr) {
    const auto scrambled = ini.ReadString(kSection, name, "");
    // A missing or empty value is simply an empty password and is not logged.
    if (scrambled.empty())
        return {};
    // Without a key the value counts as unreadable and is logged as such.
    const auto plain = key ? UnscramblePassword(scrambled, *key) : std::nullopt;
    if (!plain) {
        const std::string why =
            "the value of " + std::string(kSection) + "/" + std::string(name)
            + (key ? " is not a scrambled password" : " cannot be read without the scrambling key");
        LogMessage(4, "(TAppSettings.Load) " + why);
        // Only ReadIni's "Pass" read passes a problem text; a failure of "CreatePass" is logged
        // only.
        if (problem)
            *problem = why;
        return {};
    }
    return *plain;
}

bool WriteScrambled(TIniFile& ini, std::string_view name, const std::string& plain,
                    const TScrambleKey* key) {
    // An empty password writes nothing and counts as success, so a value already in the file
    // stays.
    if (plain.empty())
        return true;
    const auto scrambled = key ? ScramblePassword(plain, *key) : std::nullopt;
    // On failure the key is left as it is in the file.
    if (!scrambled) {
        LogMessage(4, "(TAppSettings.Save) " + std::string(kSection) + "/" + std::string(name)
                          + " not written: the password cannot be scrambled");
        return false;
    }
    ini.WriteString(kSection, name, *scrambled);
    return true;
}

} // namespace

// Properties, Compression and the create account are left unchanged, and IniError is cleared
// because the values no longer come from the INI file.
void TDbSettings::Assign(const TRegistryDbConnection& connection) {
    Host = connection.Host;
    User = connection.User;
    Pass = connection.Password;
    Db = connection.Database;
    Protocol = connection.Protocol;
    // A port of zero or less gives the default port.
    Port = connection.Port > 0 ? static_cast<std::uint32_t>(connection.Port) : kDefaultPort;
    IniError.clear();
}

TRegistryDbConnection TDbSettings::ToRegistryConnection() const {
    TRegistryDbConnection connection;
    connection.Host = Host;
    connection.User = User;
    connection.Password = Pass;
    connection.Database = Db;
    // An unreadable port (0) passes through as 0.
    connection.Port = static_cast<int>(Port);
    connection.Protocol = Protocol;
    connection.Properties = Properties;
    return connection;
}

void TDbSettings::ReadIni(const TIniFile& ini, const TScrambleKey* key,
                          const std::string& defaultHost) {
    IniError.clear();
    Host = ini.ReadString(kSection, "Address", defaultHost);
    User = ini.ReadString(kSection, "User", "demo");
    Pass = ReadScrambled(ini, "Pass", key, &IniError);
    Db = ini.ReadString(kSection, "Db", kDemoDatabase);
    // Fixed rather than read from the file.
    Protocol = "mysql";
    // Only a missing Port means the default: a mistyped one must not send the password to
    // whatever listens on the default port.
    const std::string portText(TrimBlanks(ini.ReadString(kSection, "Port", "")));
    // A non-empty text that reads as 0 or lies outside 1..65535 is rejected: "70000" gives Port 0
    // and an error text.
    const int port =
        portText.empty() ? static_cast<int>(kDefaultPort) : ini.ReadInteger(kSection, "Port", 0);
    if (port < 1 || port > 65535) {
        LogMessage(4, "(TAppSettings.Load) Server/Port is not a port number: " + portText);
        // An error already recorded for "Pass" takes precedence.
        if (IniError.empty())
            IniError = "the value of Server/Port is not a port number: " + portText;
        Port = 0;
    } else {
        Port = static_cast<std::uint32_t>(port);
    }
    Properties = ParseCommaText(ini.ReadString(kSection, "Properties", ""));
    Compression = ini.ReadBool(kSection, "Compression", false);
    CreateUsr = ini.ReadString(kSection, "CreateUsr", "");
    CreatePass = ReadScrambled(ini, "CreatePass", key);
}

bool TDbSettings::WriteIni(TIniFile& ini, const TScrambleKey* key) const {
    bool written = true;
    // Empty fields are not written, so the file keeps whatever values it already has for them.
    if (!Host.empty())
        ini.WriteString(kSection, "Address", Host);
    if (!User.empty())
        ini.WriteString(kSection, "User", User);
    // The call comes first in the expression so it runs even when an earlier write has already
    // failed.
    written = WriteScrambled(ini, "Pass", Pass, key) && written;
    if (!Db.empty())
        ini.WriteString(kSection, "Db", Db);
    ini.WriteString(kSection, "Protocol", Protocol);
    // 0 stands for a Port that could not be read: the administrator's text stays.
    if (Port != 0)
        ini.WriteInteger(kSection, "Port", static_cast<int>(Port));
    // Always written, even when the list is empty.
    ini.WriteString(kSection, "Properties", CommaText(Properties));
    ini.WriteBool(kSection, "Compression", Compression);
    if (!CreateUsr.empty())
        ini.WriteString(kSection, "CreateUsr", CreateUsr);
    written = WriteScrambled(ini, "CreatePass", CreatePass, key) && written;
    return written;
}

} // namespace vesk
