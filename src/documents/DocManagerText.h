/*
 * Byte-based string helpers, inline and without state, shared by the document manager's source
 * files.
 */
#pragma once

// Small text helpers shared by the document manager's source files; not part of its interface.

#include <cstdlib>
#include <string>
#include <vector>

namespace vesk::docmanager {

// The separator goes only between lines: {"a", "b"} joined with ", " gives "a, b".
inline std::string JoinLines(const std::vector<std::string>& lines, const std::string& separator) {
    std::string text;
    for (const auto& line : lines) {
        text += text.empty() ? line : separator + line;
    }
    return text;
}

// Only whole decimal text passes: strtol skips leading blanks, any trailing character fails, and
// value stays untouched on failure.
inline bool ParseInt(const std::string& text, int& value) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0') {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// Strips only space, tab, CR and LF; text made only of those gives empty text.
inline std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Only the first occurrence is replaced; text comes back unchanged when what does not occur.
inline std::string Replace(std::string text, const std::string& what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) {
        text.replace(at, what.size(), with);
    }
    return text;
}

} // namespace vesk::docmanager
