/*
 * Splits a satellite's option text into upper-cased entries and answers the supplier, cascade and
 * partner-search questions by looking entries up by exact match in that list.
 */
#include "satellites/TSlaveDb.h"

#include "platform/AsciiText.h"

#include <algorithm>
#include <cctype>

namespace vesk {

// Separators outside quotes end an entry, and a double quote only toggles the quoted state. For
// example, text cascade_product, "partner_fields=tax_id; email" gives CASCADE_PRODUCT and
// PARTNER_FIELDS=TAX_ID; EMAIL. Repeated separators give no empty entries, because flush drops
// them.
void TSlaveDb::SetParamsText(const std::string& text) {
    Params.clear();
    std::string entry;
    bool quoted = false;
    const auto flush = [&] {
        if (!entry.empty())
            Params.push_back(entry);
        entry.clear();
    };
    for (const char raw : text) {
        const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            flush();
        } else {
            entry += c;
        }
    }
    flush();
}

bool TSlaveDb::HasParam(const std::string& entry) const {
    return std::find(Params.begin(), Params.end(), entry) != Params.end();
}

bool TSlaveDb::HideSupplier() const {
    return HasParam("HIDE_SUPPLIER");
}

bool TSlaveDb::CascadeUpdateProduct() const {
    return HasParam("CASCADE_PRODUCT");
}

// Only the first entry whose key, before "=", trims to PARTNER_FIELDS is used. Unquoted,
// PARTNER_FIELDS=TAX_ID; EMAIL splits into two option entries, so only TAX_ID is found.
std::vector<std::string> TSlaveDb::PartnerFindFields() const {
    std::vector<std::string> fields;
    for (const auto& entry : Params) {
        const auto equals = entry.find('=');
        if (equals == std::string::npos || TrimBlanks(entry.substr(0, equals)) != "PARTNER_FIELDS")
            continue;
        const std::string value = entry.substr(equals + 1);
        std::size_t start = 0;
        // Using <= also visits the segment after the last ";", even an empty one. The loop ends
        // once start passes the end.
        while (start <= value.size()) {
            auto end = value.find(';', start);
            if (end == std::string::npos)
                end = value.size();
            const auto field = TrimBlanks(std::string_view(value).substr(start, end - start));
            if (!field.empty())
                fields.emplace_back(field);
            start = end + 1;
        }
        break;
    }
    if (fields.empty())
        fields.emplace_back("TAX_ID");
    return fields;
}

} // namespace vesk
