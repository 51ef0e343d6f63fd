#pragma once

#include "sale/TProductRows.h"
#include "sale/TSaleLine.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

/// The fields the row templates of the bill list and the searching list can name, as text in
/// the operator's format (amounts with two decimals and a comma).
class TListFields {
public:
    [[nodiscard]] static std::optional<std::string> BillField(const TSaleLine& line,
                                                              std::string_view field);
    [[nodiscard]] static std::optional<std::string> ProductField(const TProductListRow& row,
                                                                 std::string_view field);
    /// "#,##0.00": "1.234,50".
    [[nodiscard]] static std::string Amount(double value);
    /// The shortest text with a decimal comma: "2", "1,5".
    [[nodiscard]] static std::string Number(double value);
};

} // namespace vesk
