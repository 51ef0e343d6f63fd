/*
 * Breaks product and category names into tile lines by character count rather than byte count.
 * Panel tiles gather blank-separated words until a line reaches a length chosen by font size.
 * Selector tiles split long text into at most two parts near the 20th character.
 */
#include "sale/TTileCaption.h"

#include "data/TUtf8Text.h"

namespace vesk {
namespace {

/// The text as single characters (each a UTF-8 sequence), so lengths count letters.
std::vector<std::string> Characters(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte decides the sequence length: 0xF0 and above takes four bytes, 0xE0 three,
        // 0xC0 two, and anything else one. For example, "č" (0xC4 0x8D) becomes one two-byte
        // piece. Continuation bytes found out of place each count as one character, and substr
        // clamps a truncated sequence at the end of the text.
        if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        characters.emplace_back(text.substr(i, length));
        i += length;
    }
    return characters;
}

std::string Join(const std::vector<std::string>& characters, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to && i < characters.size(); ++i) {
        text += characters[i];
    }
    return text;
}

} // namespace

std::size_t TTileCaption::PanelLineLength(int fontSize) {
    if (fontSize <= 8) {
        return 14;
    }
    if (fontSize <= 11) {
        return 11;
    }
    if (fontSize == 12) {
        return 10;
    }
    return 9;
}

std::vector<std::string> TTileCaption::SplitPanel(std::string_view text, int fontSize) {
    const std::size_t length = PanelLineLength(fontSize);
    if (TUtf8Text::Length(text) <= length) {
        return {std::string(text)};
    }
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // Runs of blanks produce empty words, which are skipped. The loop stops after the word that
    // has no blank behind it.
    while (start <= text.size()) {
        const std::size_t blank = text.find(' ', start);
        const std::size_t end = blank == std::string_view::npos ? text.size() : blank;
        const std::string_view word = text.substr(start, end - start);
        if (!word.empty()) {
            line += word;
            line += ' ';
            // The count includes the trailing blank, and a line closes only once it reaches the
            // length, so it may go past it. At size 10 the length is 11: "Sparkling " has 10
            // characters and stays open, then "Sparkling water " reaches 16, so the result is the
            // single line "Sparkling water".
            if (TUtf8Text::Length(line) >= length) {
                lines.push_back(TUtf8Text::Trim(line));
                line.clear();
            }
        }
        if (blank == std::string_view::npos) {
            break;
        }
        start = blank + 1;
    }
    if (!TUtf8Text::Trim(line).empty()) {
        lines.push_back(TUtf8Text::Trim(line));
    }
    return lines;
}

std::vector<std::string> TTileCaption::SplitSelector(std::string_view text) {
    const auto characters = Characters(text);
    if (characters.size() <= 30) {
        return {std::string(text)};
    }
    // Starting at index 19 gives the first line at least 19 characters. The blank where the text
    // breaks is dropped. For example, 35 characters with the first later blank at index 24 gives
    // lines of 24 and 10 characters. Without such a blank, the text is cut after exactly 20
    // characters.
    for (std::size_t i = 19; i < characters.size(); ++i) {
        if (characters[i] == " ") {
            return {Join(characters, 0, i), Join(characters, i + 1, characters.size())};
        }
    }
    return {Join(characters, 0, 20), Join(characters, 20, characters.size())};
}

} // namespace vesk
