/*
 * Computes a booking's stay length and its change fingerprint. UpperText folds letter case byte by
 * byte over UTF-8 text. The private helpers write dates in one fixed form and hash the joined text
 * with OpenSSL's MD5. Hash joins the fields in a fixed order and hashes the result.
 */
#include "accommodation/THostelItem.h"

#include "data/TMoneyFormatter.h"

#include <openssl/evp.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace vesk {

std::string THostelItem::UpperText(const std::string& text) {
    std::string upper;
    upper.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 'a' && c <= 'z') {
            upper += static_cast<char>(c - 'a' + 'A');
            continue;
        }
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        // A two-byte UTF-8 character with lead byte 0xC3 to 0xC5 is a code point from U+00C0 to
        // U+017F. For example, é is C3 A9, code 0xE9, upper 0xC9, written back as C3 89.
        if ((c == 0xC3 || c == 0xC4 || c == 0xC5) && (next & 0xC0) == 0x80) {
            const unsigned code = ((c & 0x1Fu) << 6) | (next & 0x3Fu);
            unsigned mapped = code;
            // In the Latin-1 range a lower-case letter sits 0x20 above its capital, except 0xF7,
            // the division sign. Each listed letter in the later range is one above its capital.
            if (code >= 0xE0 && code <= 0xFE && code != 0xF7)
                mapped = code - 0x20;
            else if (code == 0x107 || code == 0x10D || code == 0x111 || code == 0x161
                     || code == 0x17E)
                mapped = code - 1;
            upper += static_cast<char>(0xC0 | (mapped >> 6));
            upper += static_cast<char>(0x80 | (mapped & 0x3F));
            // Skips the continuation byte that was just decoded.
            ++i;
            continue;
        }
        upper += static_cast<char>(c);
    }
    return upper;
}

namespace {

std::string DateTimeText(TDateTime value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", value.Day(), value.Month(),
                  value.Year(), value.Hour(), value.Minute(), value.Second());
    return text;
}

std::string Md5Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
    // Any OpenSSL failure gives an empty string instead of a partial digest.
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1
        || EVP_DigestUpdate(context.get(), bytes.data(), bytes.size()) != 1
        || EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

long long WholeSeconds(TDateTime value) {
    // Rounds to whole seconds first, so fractional-day error cannot shift the hour count.
    return std::llround(value.Days() * 86400.0);
}

} // namespace

int THostelItem::Days() const {
    // Compares calendar days, not elapsed time: arrival 10.5 and departure 12.25 give 12 − 10 = 2
    // nights.
    return static_cast<int>(std::floor(DateTo.Days()) - std::floor(DateFrom.Days()));
}

int THostelItem::Hours() const {
    // Integer division truncates: 26.5 hours between the dates give 26.
    return static_cast<int>((WholeSeconds(DateTo) - WholeSeconds(DateFrom)) / 3600);
}

std::string THostelItem::Hash() const {
    std::string text = UpperText(Title) + UpperText(Notes)
                       + std::to_string(static_cast<int>(Status)) + DateTimeText(DateFrom)
                       + DateTimeText(DateTo) + std::to_string(Adults) + std::to_string(Teens)
                       + std::to_string(Children) + TMoneyFormatter::ToSql(TotalPrice, 2)
                       + TMoneyFormatter::ToSql(PayedAmount, 2);
    // With no room or no partner, that field is left out, not written as zero.
    if (Resource)
        text += std::to_string(Resource->Id);
    if (Partner)
        text += Partner->IdExtraLink;
    return Md5Hex(text);
}

} // namespace vesk
