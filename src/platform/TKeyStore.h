#pragma once

// The per-user key store that takes the place of the Windows registry (current user's hive)
// for the till and the programs of its family. A key path such as "Software\\Velmora\\Vesk"
// is one file below the store's root (Software/Velmora/Vesk.ini); its subkeys are sections
// and its values are "Name=Value" lines. Names are compared without regard to case, as the
// registry does. Integers are decimal text and booleans "0"/"1", read by the same rules as
// the INI file. Folders are created with mode 0700 and files with 0600: the store holds the
// scrambled database password.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

class TKeyStore {
public:
    using TValues = std::vector<std::pair<std::string, std::string>>;

    explicit TKeyStore(std::filesystem::path root);

    /// $XDG_CONFIG_HOME/veskpos/registry (~/.config/veskpos/registry by default).
    [[nodiscard]] static std::filesystem::path DefaultRoot();
    [[nodiscard]] const std::filesystem::path& Root() const { return root_; }

    /// The file that holds `keyPath`, following existing folders and files whose names
    /// differ only in case. Nullopt for a path that is not a key path (empty parts, "." or
    /// "..", "/"), so a key path never reaches outside the store.
    [[nodiscard]] std::optional<std::filesystem::path> KeyFile(std::string_view keyPath) const;

    [[nodiscard]] bool SubkeyExists(std::string_view keyPath, std::string_view subkey) const;
    /// A missing key, subkey or value gives `defaultValue`.
    [[nodiscard]] std::string ReadString(std::string_view keyPath, std::string_view subkey,
                                         std::string_view name,
                                         std::string_view defaultValue) const;
    [[nodiscard]] int ReadInteger(std::string_view keyPath, std::string_view subkey,
                                  std::string_view name, int defaultValue) const;
    [[nodiscard]] bool ReadBool(std::string_view keyPath, std::string_view subkey,
                                std::string_view name, bool defaultValue) const;

    /// Sets `values` (in order) and removes `removeNames` in one subkey with one write of the
    /// key's file, creating the key when missing. Other values and subkeys stay. Values may
    /// hold line breaks. False (with LastError) when the file cannot be written.
    [[nodiscard]] bool WriteValues(std::string_view keyPath, std::string_view subkey,
                                   const TValues& values,
                                   const std::vector<std::string>& removeNames = {});
    [[nodiscard]] const std::string& LastError() const { return lastError_; }

private:
    std::filesystem::path root_;
    std::string lastError_;
};

} // namespace vesk
