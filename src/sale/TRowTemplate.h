#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// Row templates of the till's lists: `<#FIELD>` stands for the row's value of that field;
/// the rest is HTML-like markup the screen draws.
class TRowTemplate {
public:
    using TFieldValue = std::function<std::optional<std::string>(std::string_view field)>;

    /// The template with every `<#FIELD>` replaced; unknown fields give empty text.
    [[nodiscard]] static std::string Fill(std::string_view rowTemplate, const TFieldValue& value);

    /// The default row of the bill list.
    [[nodiscard]] static std::string DefaultBillTemplate();
    /// The searching list's default templates of columns 0 to 2.
    [[nodiscard]] static std::string DefaultSearchColumn(int column);

    /// "Col0"…"Col2" name=value lines; every present, non-empty value replaces the default.
    [[nodiscard]] static std::map<int, std::string> SearchColumns(std::string_view stored);
    /// The three templates as name=value lines, as the template editor shows and stores them.
    [[nodiscard]] static std::string SearchColumnsText(const std::map<int, std::string>& columns);
};

} // namespace vesk
