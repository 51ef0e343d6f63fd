/*
 * Reads and writes three groups of settings under a key store key: the published folder record
 * (subkey "Paths"), the database connection (subkey "Db") and the fiscal settings block (subkey
 * "TaxSettings"), the last one also readable from an INI section. Tables that pair a stored name
 * with a field pointer drive both reading and writing, so each list of names and its order lives
 * in one place. Two small adapters give the INI file and the key store the same read interface, so
 * one template reads the fiscal block from either. The database password is stored scrambled;
 * reading falls back to a plain value when the scrambled one is missing or cannot be unscrambled,
 * and publishing the connection also writes the companion service's settings after the connection
 * itself.
 */
#include "config/RegistrySettings.h"

#include "config/PasswordScrambling.h"
#include "config/TPaths.h"
#include "config/TScrambleKey.h"
#include "log/Log.h"
#include "platform/AsciiText.h"
#include "platform/TIniFile.h"
#include "platform/TKeyStore.h"

#include <array>
#include <string>
#include <utility>

namespace vesk {
namespace {

constexpr std::string_view kPathsSubkey = "Paths";
constexpr std::string_view kDbSubkey = "Db";
constexpr std::string_view kTaxSubkey = "TaxSettings";

// The 13 published folders in the order they are written.
template <class Record> auto PublishedFolders(Record& paths) {
    // The pointers point into the given object; with a const record they are const, so the same
    // table fills the fields when reading and supplies the values when publishing. The stored name
    // and the field name can differ, as "Exports" does for Exprts.
    return std::to_array<std::pair<std::string_view, decltype(&paths.Application)>>({
        {"Application", &paths.Application},
        {"AppExeLocat", &paths.AppExeLocat},
        {"AppINI", &paths.AppINI},
        {"Temp", &paths.Temp},
        {"Logs", &paths.Logs},
        {"Resources", &paths.Resources},
        {"Reports", &paths.Reports},
        {"Exports", &paths.Exprts},
        {"Imports", &paths.Imports},
        {"Statistics", &paths.Statistics},
        {"Tools", &paths.Tools},
        {"VeskBox", &paths.VeskBox},
        {"Certificates", &paths.Certificates},
    });
}

// INI sections and key store subkeys are read by the same rules; these adapters give both
// the same face.
struct TIniSource {
    // A reference only, so the adapter must not outlive the INI object; it is used only as a
    // temporary inside one call.
    const TIniFile& Ini;
    std::string ReadString(std::string_view name, std::string_view defaultValue) const {
        // The INI section has the same name as the key store subkey, so both sources look up the
        // same key names.
        return Ini.ReadString(kTaxSubkey, name, defaultValue);
    }
    int ReadInteger(std::string_view name, int defaultValue) const {
        return Ini.ReadInteger(kTaxSubkey, name, defaultValue);
    }
    bool ReadBool(std::string_view name, bool defaultValue) const {
        return Ini.ReadBool(kTaxSubkey, name, defaultValue);
    }
};

struct TKeyStoreSource {
    const TKeyStore& Store;
    // A view of the caller's text, valid only while the call that built the adapter runs.
    std::string_view KeyPath;
    std::string ReadString(std::string_view name, std::string_view defaultValue) const {
        return Store.ReadString(KeyPath, kTaxSubkey, name, defaultValue);
    }
    int ReadInteger(std::string_view name, int defaultValue) const {
        return Store.ReadInteger(KeyPath, kTaxSubkey, name, defaultValue);
    }
    bool ReadBool(std::string_view name, bool defaultValue) const {
        return Store.ReadBool(KeyPath, kTaxSubkey, name, defaultValue);
    }
};

// Text keys of the block, in the documented order of the whole block.
template <class Block> auto TaxTextFields(Block& block) {
    // The stored key texts are what is looked up, and some differ in case from the field names
    // ("Ststavbe", "HisnaStevilkadodatek"); changing a key text stops existing values from being
    // found.
    return std::to_array<std::pair<std::string_view, decltype(&block.OznakaProstora)>>({
        {"OznakaProstora", &block.OznakaProstora},
        {"OznakaNaprave", &block.OznakaNaprave},
        {"StKatastrskeObcine", &block.StKatastrskeObcine},
        {"Ststavbe", &block.StStavbe},
        {"StDelaStavbe", &block.StDelaStavbe},
        {"Ulica", &block.Ulica},
        {"HisnaStevilka", &block.HisnaStevilka},
        {"HisnaStevilkadodatek", &block.HisnaStevilkaDodatek},
        {"Naselje", &block.Naselje},
        {"Posta", &block.Posta},
        {"PostnaStevilka", &block.PostnaStevilka},
        {"ProizvajalecDavSt", &block.ProizvajalecDavSt},
        {"ProizvajalecNaziv", &block.ProizvajalecNaziv},
        {"ProizvajalecNaslov", &block.ProizvajalecNaslov},
        {"CertSerial", &block.CertSerial},
    });
}

template <class Source>
TTaxSettingsBlock ReadTaxBlock(const Source& source, const TTaxSettingsBlock& defaults) {
    // Starts default-constructed, then every field is overwritten, each missing key taking the
    // matching value of `defaults`.
    TTaxSettingsBlock block;
    block.Active = source.ReadBool("Active", defaults.Active);
    // Both tables list the same fields in the same order, so index i pairs a field of the block
    // with the same field of the defaults.
    const auto defaultTexts = TaxTextFields(defaults);
    const auto texts = TaxTextFields(block);
    for (std::size_t i = 0; i < texts.size(); ++i)
        *texts[i].second = source.ReadString(texts[i].first, *defaultTexts[i].second);
    block.PremicniProstor = source.ReadBool("PremicniProstor", defaults.PremicniProstor);
    block.UseTest = source.ReadBool("UseTest", defaults.UseTest);
    block.TimeOut = source.ReadInteger("TimeOut", defaults.TimeOut);
    return block;
}

// Splits on LF, drops one trailing CR so CRLF text splits the same way, and skips empty lines:
// "a\r\n\r\nb" gives {"a", "b"}, and an empty text gives no lines.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        auto line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        // When no LF was found, end is the text's size, so start passes the end and the loop
        // stops.
        start = end + 1;
    }
    return lines;
}

// The part after the last backslash, or the whole path when it has none: "A\\B\\C" gives "C", and
// a trailing backslash gives an empty text.
std::string_view LastKeyPart(std::string_view keyPath) {
    const auto separator = keyPath.rfind('\\');
    return separator == std::string_view::npos ? keyPath : keyPath.substr(separator + 1);
}

} // namespace

void ReadPathsFromRegistry(const TKeyStore& store, std::string_view keyPath, TPaths& paths) {
    LogMessage(2, "Reading path settings from registry: " + std::string(keyPath));
    for (const auto& [name, field] : PublishedFolders(paths))
        *field = store.ReadString(keyPath, kPathsSubkey, name, "");
    // Plugins is derived rather than published; the two texts are joined as they are, so
    // AppExeLocat must end with a separator for this to name a subfolder, and an empty one gives
    // "Plugins/".
    paths.Plugins = paths.AppExeLocat + "Plugins/";
}

bool PublishPathsToRegistry(TKeyStore& store, const TPaths& paths, std::string_view keyPath) {
    LogMessage(2, "Publishing path settings to registry: " + std::string(keyPath));
    TKeyStore::TValues values;
    // All 13 values go to the store in table order in one WriteValues call.
    for (const auto& [name, field] : PublishedFolders(paths))
        values.emplace_back(name, *field);
    if (!store.WriteValues(keyPath, kPathsSubkey, values)) {
        LogMessage(4, "(PublishPathsToRegistry) " + store.LastError());
        return false;
    }
    return true;
}

TRegistryDbConnection ReadDbFromRegistry(const TKeyStore& store, std::string_view keyPath,
                                         const TScrambleKey* key) {
    LogMessage(2, "Retrieving data from registry: " + std::string(keyPath) + ", key Db");
    TRegistryDbConnection connection;
    connection.Host = store.ReadString(keyPath, kDbSubkey, "Host", "");
    connection.User = store.ReadString(keyPath, kDbSubkey, "User", "");
    connection.Database = store.ReadString(keyPath, kDbSubkey, "Db", "");
    connection.Port =
        store.ReadInteger(keyPath, kDbSubkey, "Port", TRegistryDbConnection::kDefaultPort);
    connection.Protocol = store.ReadString(keyPath, kDbSubkey, "Protocol", "");
    // The key store holds the entries as one multi-line text; blank lines are dropped when
    // splitting.
    connection.Properties = SplitLines(store.ReadString(keyPath, kDbSubkey, "Properties", ""));

    const auto scrambled = store.ReadString(keyPath, kDbSubkey, "Pass", "");
    std::optional<std::string> password;
    // Unscrambling is tried only when a scrambled value is present and a key was given; otherwise
    // the password comes from "PassPlain".
    if (!scrambled.empty() && key) {
        password = UnscramblePassword(scrambled, *key);
        if (!password)
            LogMessage(3, "(ReadDbFromRegistry) The stored password cannot be unscrambled");
    }
    // A failed unscramble also falls back to "PassPlain"; when that is missing too, the connection
    // has an empty password.
    connection.Password =
        password ? *password : store.ReadString(keyPath, kDbSubkey, "PassPlain", "");
    return connection;
}

bool PublishDbToRegistry(TKeyStore& store, const TRegistryDbConnection& connection,
                         std::string_view keyPath, const TScrambleKey& key) {
    LogMessage(2, "Publishing data to registry: " + std::string(keyPath) + ", key Db");
    // An empty password scrambles to an empty text, so only an unavailable cipher fails here.
    const auto scrambled = ScramblePassword(connection.Password, key);
    if (!scrambled) {
        LogMessage(4, "(PublishDbToRegistry) The password cannot be scrambled");
        return false;
    }
    const TKeyStore::TValues values = {
        {"Host", connection.Host},
        {"User", connection.User},
        {"Pass", *scrambled},
        {"Db", connection.Database},
        {"Port", std::to_string(connection.Port)},
        {"Protocol", connection.Protocol},
        {"Properties", JoinLines(connection.Properties)},
    };
    // The password is never stored in the clear; remove what an older version left.
    if (!store.WriteValues(keyPath, kDbSubkey, values, {"PassPlain"})) {
        // The companion settings are not written when the connection write fails.
        LogMessage(4, "(PublishDbToRegistry) " + store.LastError());
        return false;
    }
    // Written only after the connection was stored; if this second write fails, the connection
    // values stay written and the result is still false.
    const TKeyStore::TValues companion = {
        {"NulixConfigPort", std::to_string(kCompanionConfigPort)},
        {"NulixConfigIniPath", std::string(keyPath)},
        {"NulixConfigName", std::string(LastKeyPart(keyPath))},
    };
    // Goes to a different key than the connection: the full `keyPath` as the path and its last
    // part as the name.
    if (!store.WriteValues(kCompanionKeyPath, "Settings", companion)) {
        LogMessage(4, "(PublishDbToRegistry) " + store.LastError());
        return false;
    }
    return true;
}

TTaxSettingsBlock ReadTaxSettingsFromIni(const std::filesystem::path& iniFile,
                                         const TTaxSettingsBlock& defaults) {
    LogMessage(2, "Reading Tax settings from INI file: " + iniFile.string());
    const TIniFile ini(iniFile);
    return ReadTaxBlock(TIniSource{ini}, defaults);
}

TTaxSettingsBlock ReadTaxSettingsFromRegistry(const TKeyStore& store, std::string_view keyPath,
                                              const TTaxSettingsBlock& defaults) {
    LogMessage(2, "Reading Tax settings from registry: " + std::string(keyPath));
    return ReadTaxBlock(TKeyStoreSource{store, keyPath}, defaults);
}

bool WriteTaxSettingsToRegistry(TKeyStore& store, const TTaxSettingsBlock& block,
                                std::string_view keyPath) {
    TKeyStore::TValues values;
    // Booleans are stored as "1" and "0".
    values.emplace_back("Active", block.Active ? "1" : "0");
    for (const auto& [name, field] : TaxTextFields(block)) {
        values.emplace_back(name, *field);
        // PremicniProstor is not a text field, so it is not in the table; inserting it right after
        // PostnaStevilka keeps it in its place in the block's documented order.
        if (name == "PostnaStevilka")
            values.emplace_back("PremicniProstor", block.PremicniProstor ? "1" : "0");
    }
    values.emplace_back("UseTest", block.UseTest ? "1" : "0");
    values.emplace_back("TimeOut", std::to_string(block.TimeOut));
    if (!store.WriteValues(keyPath, kTaxSubkey, values)) {
        LogMessage(4, "(WriteTaxSettingsToRegistry) " + store.LastError());
        return false;
    }
    return true;
}

} // namespace vesk
