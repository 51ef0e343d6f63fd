#include "partners/CompactPaymentReference.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace vesk {
namespace {

// The pieces between hyphens; the last runs to the end of the text.
std::vector<std::string_view> Pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (;;) {
        const auto hyphen = text.find('-', start);
        if (hyphen == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, hyphen - start));
        start = hyphen + 1;
    }
}

std::string_view Piece(const std::vector<std::string_view>& pieces, std::size_t n) {
    return n < pieces.size() ? pieces[n] : std::string_view{};
}

// A 32-bit signed decimal number filling the whole text, else 0.
std::int32_t NumberOr0(std::string_view text) {
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return 0;
    return value;
}

// Zeros added on the left up to `width` digits, never cut; a minus sign stays in front.
std::string Pad(std::int32_t value, std::size_t width) {
    const bool negative = value < 0;
    std::string digits = std::to_string(value);
    if (negative)
        digits.erase(0, 1);
    if (digits.size() < width)
        digits.insert(0, width - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

} // namespace

std::string CompactPaymentReference(std::string_view reference) {
    const auto pieces = Pieces(reference);
    const std::string year = Pad(NumberOr0(Piece(pieces, 0)), 4);
    const std::string type = Pad(NumberOr0(Piece(pieces, 1)), 2);
    const std::string_view numberPiece = Piece(pieces, 2);
    std::string number = Pad(NumberOr0(numberPiece.substr(0, 6)), 6);
    if (NumberOr0(std::string_view(number).substr(0, 5)) == 0)
        number = Pad(NumberOr0(numberPiece.substr(0, 5)), 5) + "0";
    return year + type + number;
}

} // namespace vesk
