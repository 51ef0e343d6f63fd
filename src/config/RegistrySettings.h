#pragma once

// What the till reads from the back office's key in the per-user key store and what it
// publishes there for the back office and the companion service: the folder record, the
// database connection and the fiscal settings block.

#include "config/TRegistryDbConnection.h"
#include "config/TTaxSettingsBlock.h"

#include <filesystem>
#include <string_view>

namespace vesk {

class TKeyStore;
class TScrambleKey;
struct TPaths;

/// The back office's key.
inline constexpr std::string_view kBackOfficeKeyPath = "Software\\Velmora\\Vesk";
/// The key the till publishes its folders and live connection to.
inline constexpr std::string_view kTillKeyPath = "Software\\Velmora\\VeskPOS";
/// The companion service's key, told where to find the till's connection.
inline constexpr std::string_view kCompanionKeyPath = "Software\\Velmora\\VeskNULIX";
inline constexpr int kCompanionConfigPort = 10101;

/// Fills the 13 published folders of `paths` from subkey "Paths" of `keyPath` (a missing
/// value gives an empty text) and sets Plugins to AppExeLocat + "Plugins/".
void ReadPathsFromRegistry(const TKeyStore& store, std::string_view keyPath, TPaths& paths);

/// Writes the 13 published folders of `paths` to subkey "Paths" of `keyPath`. False (logged)
/// when the store cannot be written.
[[nodiscard]] bool PublishPathsToRegistry(TKeyStore& store, const TPaths& paths,
                                          std::string_view keyPath);

/// The connection in subkey "Db" of `keyPath`; missing values are empty, the port defaults
/// to 10848. The password comes from the scrambled "Pass" when it is there and `key` can
/// unscramble it, else from "PassPlain", which a back office may still write.
[[nodiscard]] TRegistryDbConnection
ReadDbFromRegistry(const TKeyStore& store, std::string_view keyPath, const TScrambleKey* key);

/// Writes `connection` to subkey "Db" of `keyPath` with the password only in scrambled form
/// ("Pass"; a "PassPlain" left by an older version is removed), then the companion
/// service's settings (port 10101, `keyPath`, the last part of `keyPath` as name). False
/// (logged) when the password cannot be scrambled or the store cannot be written.
[[nodiscard]] bool PublishDbToRegistry(TKeyStore& store, const TRegistryDbConnection& connection,
                                       std::string_view keyPath, const TScrambleKey& key);

/// The fiscal settings block from section "TaxSettings" of the INI file; a missing key takes
/// its value from `defaults` (the software supplier's fields come from the build that way).
[[nodiscard]] TTaxSettingsBlock ReadTaxSettingsFromIni(const std::filesystem::path& iniFile,
                                                       const TTaxSettingsBlock& defaults = {});

/// The same from subkey "TaxSettings" of `keyPath`.
[[nodiscard]] TTaxSettingsBlock ReadTaxSettingsFromRegistry(const TKeyStore& store,
                                                            std::string_view keyPath,
                                                            const TTaxSettingsBlock& defaults = {});

/// Writes every key of the block to subkey "TaxSettings" of `keyPath`. False (logged) when
/// the store cannot be written.
[[nodiscard]] bool WriteTaxSettingsToRegistry(TKeyStore& store, const TTaxSettingsBlock& block,
                                              std::string_view keyPath);

} // namespace vesk
