/*
 * Fills row templates and keeps the searching list's three column templates as Col0 to Col2
 * name=value text. Fill walks the template left to right, copying literal text and asking the
 * callback for each field. SearchColumns starts from the defaults and overlays the stored lines,
 * and SearchColumnsText writes the map back in the same form.
 */
#include "sale/TRowTemplate.h"

#include "data/TUtf8Text.h"

namespace vesk {

std::string TRowTemplate::Fill(std::string_view rowTemplate, const TFieldValue& value) {
    std::string result;
    std::size_t position = 0;
    while (position < rowTemplate.size()) {
        // Only "<#" opens a field, so markup such as "<B>" or "<BR>" is copied as it stands.
        // Example: "A<#QTY>B" with QTY giving "2" becomes "A2B".
        const std::size_t open = rowTemplate.find("<#", position);
        if (open == std::string_view::npos) {
            break;
        }
        const std::size_t close = rowTemplate.find('>', open + 2);
        // An unclosed "<#" ends the scan; it and everything after it are appended unchanged below.
        if (close == std::string_view::npos) {
            break;
        }
        result.append(rowTemplate.substr(position, open - position));
        const auto field = value(rowTemplate.substr(open + 2, close - open - 2));
        result += field.value_or(std::string());
        position = close + 1;
    }
    result.append(rowTemplate.substr(position));
    return result;
}

std::string TRowTemplate::DefaultBillTemplate() {
    return "<#EAN> <B><#NAME></B><BR>PC: <#PRICE_LIST_WITH_TAX> Pop.: <#DISCOUNT>% PC s  pop.: "
           "<#PRICE_RETAIL_WITH_TAX> Kol: <#QTY> Znesek: <B><#SUM_RETAILTAX></B>";
}

std::string TRowTemplate::DefaultSearchColumn(int column) {
    switch (column) {
    case 0:
        return "<#EAN>";
    case 1:
        return "<#NAME><BR><FONT color=\"clGray\"><#MANUFACTURER></FONT>";
    case 2:
        return "Zal.: <#STOCK><BR><FONT color=\"clGray\">PC: <#PRICE_RETAIL_WITH_TAX></FONT>";
    default:
        return {};
    }
}

std::map<int, std::string> TRowTemplate::SearchColumns(std::string_view stored) {
    std::map<int, std::string> columns;
    for (int column = 0; column < 3; ++column) {
        columns[column] = DefaultSearchColumn(column);
    }
    std::size_t start = 0;
    while (start < stored.size()) {
        std::size_t end = stored.find('\n', start);
        if (end == std::string_view::npos) {
            end = stored.size();
        }
        std::string_view line = stored.substr(start, end - start);
        // Lines may end in CRLF. The name is trimmed, but the value is kept exactly, spaces
        // included.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        const std::size_t equals = line.find('=');
        if (equals != std::string_view::npos) {
            const std::string name = TUtf8Text::Trim(line.substr(0, equals));
            const std::string_view text = line.substr(equals + 1);
            for (int column = 0; column < 3; ++column) {
                // Other names are ignored, an empty value leaves the default, and a later line for
                // the same column wins.
                if (name == "Col" + std::to_string(column) && !text.empty()) {
                    columns[column] = std::string(text);
                }
            }
        }
        start = end + 1;
    }
    return columns;
}

std::string TRowTemplate::SearchColumnsText(const std::map<int, std::string>& columns) {
    std::string text;
    for (const auto& [column, columnTemplate] : columns) {
        text += "Col" + std::to_string(column) + "=" + columnTemplate + "\n";
    }
    return text;
}

} // namespace vesk
