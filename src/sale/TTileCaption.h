#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// How product and category names are broken into the lines of a tile.
class TTileCaption {
public:
    /// Characters per line of a panel tile at a font size: 14 up to 8 points, 11 from 9 to
    /// 11, 10 at 12 and 9 from 13 on.
    [[nodiscard]] static std::size_t PanelLineLength(int fontSize);

    /// A panel tile: one line when the text fits; otherwise words are gathered into a line
    /// until it holds the line length or more, then a new line starts.
    [[nodiscard]] static std::vector<std::string> SplitPanel(std::string_view text, int fontSize);

    /// A selector tile: one line up to 30 characters; otherwise two, broken at the first blank
    /// from the 20th character on (or after 20 characters when there is none).
    [[nodiscard]] static std::vector<std::string> SplitSelector(std::string_view text);
};

} // namespace vesk
