#pragma once

// The scrambled form of the database password in the INI file ("Pass" of "Server") and in
// the key store: the password in Windows-1250, padded to whole 8-byte blocks with N bytes of
// value N, Blowfish in ECB mode under the scrambling key, then Base64. Programs on Windows
// workstations read and write the same form, so it must not change.

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

class TScrambleKey;

/// The scrambled form of `password` (UTF-8); an empty password gives an empty text.
/// Nullopt only when the cipher is unavailable (logged).
[[nodiscard]] std::optional<std::string> ScramblePassword(std::string_view password,
                                                          const TScrambleKey& key);

/// The UTF-8 password behind `scrambled`; an empty text gives an empty password. Nullopt
/// when `scrambled` is not Base64 of whole 8-byte blocks or the cipher is unavailable. A
/// damaged value that still decodes gives a wrong password, as a wrong key does.
[[nodiscard]] std::optional<std::string> UnscramblePassword(std::string_view scrambled,
                                                            const TScrambleKey& key);

} // namespace vesk
