/*
 * Measures, cuts and trims UTF-8 text by whole characters, and replaces substrings exactly or
 * ignoring letter case. Characters are told apart by skipping continuation bytes, so cuts never
 * split a sequence.
 */
#include "data/TUtf8Text.h"

#include <cctype>

namespace vesk {
namespace {

// Continuation bytes look like 10xxxxxx; any other byte starts a character.
bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Space and control bytes count as blank; bytes of multibyte characters are never trimmed.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}

// Compares only a's length; callers pass b at least that long.
bool EqualIgnoreCase(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i]))
            != std::toupper(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

std::size_t TUtf8Text::Length(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += IsContinuation(c) ? 0 : 1;
    }
    return count;
}

std::string TUtf8Text::Left(std::string_view text, std::size_t count) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuation(text[i])) {
            // Cuts at the lead byte of character count+1, so Left("aéb", 2) keeps both bytes of é;
            // a larger count returns everything.
            if (characters == count) {
                return std::string(text.substr(0, i));
            }
            ++characters;
        }
    }
    return std::string(text);
}

std::string TUtf8Text::Trim(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string TUtf8Text::ReplaceAll(std::string_view text, std::string_view from,
                                  std::string_view to) {
    if (from.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t start = 0;
    for (auto found = text.find(from); found != std::string_view::npos;
         found = text.find(from, start)) {
        result.append(text.substr(start, found - start));
        result.append(to);
        // Resumes after the match, so replaced text is not rescanned: "aaa" with "aa" to "b" gives
        // "ba".
        start = found + from.size();
    }
    result.append(text.substr(start));
    return result;
}

std::string TUtf8Text::ReplaceAllIgnoreCase(std::string_view text, std::string_view from,
                                            std::string_view to) {
    if (from.empty() || text.size() < from.size()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        // Matches compare byte by byte with std::toupper; after a match scanning resumes past it.
        if (i + from.size() <= text.size() && EqualIgnoreCase(text.substr(i, from.size()), from)) {
            result.append(to);
            i += from.size();
        } else {
            result.push_back(text[i]);
            ++i;
        }
    }
    return result;
}

} // namespace vesk
