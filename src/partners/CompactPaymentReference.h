#pragma once

#include <string>
#include <string_view>

namespace vesk {

/// The twelve-digit form in which an incoming payment's reference is stored, so a reference
/// typed as "2024-01-00042" and the bank's "202401000042" match: year (4 digits), type
/// (2 digits) and number (6 digits) from the pieces between hyphens. A piece that is not a
/// whole number counts as 0; a number whose first five digits are zeros is shifted one
/// place to the left ("2024-01-00005" gives 202401000050), as the bank writes short numbers.
/// An empty reference gives twelve zeros.
[[nodiscard]] std::string CompactPaymentReference(std::string_view reference);

} // namespace vesk
