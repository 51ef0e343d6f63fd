#pragma once

// The key under which the database password is scrambled in the INI file and the key store.
// Every program of the family must use the same key, so it is a deployment secret kept in a
// file only its owner can read, never a value built into the program.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TScrambleKey {
public:
    /// Reads the key from `file` (surrounding white space ignored). Nullopt with `error` when
    /// the file is missing or unreadable, not a regular file, open to group or others (mode
    /// bits 077), or does not hold 4 to 56 ASCII letters and digits.
    [[nodiscard]] static std::optional<TScrambleKey> FromFile(const std::filesystem::path& file,
                                                              std::string& error);
    /// The key from text; nullopt with `error` when it is not 4 to 56 ASCII letters and digits.
    [[nodiscard]] static std::optional<TScrambleKey> FromText(std::string_view text,
                                                              std::string& error);
    /// $VESK_SCRAMBLE_KEY_FILE when set, else $XDG_CONFIG_HOME/veskpos/scramble.key.
    [[nodiscard]] static std::filesystem::path DefaultFile();

    /// The Blowfish key bytes.
    [[nodiscard]] const std::string& Bytes() const { return bytes_; }

private:
    explicit TScrambleKey(std::string bytes)
        : bytes_(std::move(bytes)) {}
    std::string bytes_;
};

} // namespace vesk
