#pragma once

// Every operator text passes through here on its way to the screen, so one message
// catalogue ("veskpos") can translate the Slovenian source texts.

#include <QString>

namespace vesk {

/// The translation of `text` (UTF-8) from the "veskpos" catalogue, or the text itself.
[[nodiscard]] QString Tr(const char* text);

} // namespace vesk
