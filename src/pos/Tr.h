#pragma once

// Every operator text passes through here on its way to the screen, so one message
// catalogue ("veskpos") can translate the Slovenian source texts.

#include <QString>

#include <filesystem>
#include <initializer_list>

namespace vesk {

/// The translation of `text` (UTF-8) from the "veskpos" catalogue, or the text itself.
[[nodiscard]] QString Tr(const char* text);

/// Binds the "veskpos" catalogue to the first existing folder of `candidates` (each holding
/// <language>/LC_MESSAGES/veskpos.mo), with UTF-8 texts. Which language shows follows the
/// process locale and LANGUAGE; without a bound folder every text stays Slovenian. False
/// when none of the folders exists or the binding fails.
[[nodiscard]] bool BindCatalogue(std::initializer_list<std::filesystem::path> candidates);

} // namespace vesk
