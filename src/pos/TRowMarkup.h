#pragma once

// Row templates use the colour names of theme files (color="clGray"); Qt's rich text wants
// HTML colours.

#include <QString>

#include <string>

namespace vesk {

class TRowMarkup {
public:
    /// The filled template as Qt rich text: colour names become "#rrggbb", other markup stays.
    [[nodiscard]] static QString ToRichText(const std::string& filled);
};

} // namespace vesk
