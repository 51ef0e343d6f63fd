#pragma once

// The comma text that carries a packet's parameter list, and the name=value items in it.

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

/// Comma-separated items with double-quote quoting and a strict delimiter, as the other
/// programs on the broker write them:
/// - an item holding a comma or a double quote is quoted, inner quotes doubled;
/// - blanks and line breaks never cause quoting and are kept as they are;
/// - a list of one empty item is `""`, an empty list is empty text.
class TCommaText {
public:
    [[nodiscard]] static std::string Join(const std::vector<std::string>& items);

    /// Splits any text without failing. Commas inside quotes do not split; a quote that is
    /// never closed takes the rest of the text; text right after a closing quote starts the
    /// next item; a trailing comma adds one empty item.
    [[nodiscard]] static std::vector<std::string> Split(std::string_view text);

    /// "Name" of "Name=Value"; the whole item when it has no "=".
    [[nodiscard]] static std::string_view NameOf(std::string_view item);
    /// "Value" of "Name=Value"; empty when the item has no "=".
    [[nodiscard]] static std::string_view ValueOf(std::string_view item);
    /// The value of the first item whose name equals `name` (ASCII case ignored); empty when
    /// there is none.
    [[nodiscard]] static std::string Value(const std::vector<std::string>& items,
                                           std::string_view name);
};

} // namespace vesk
