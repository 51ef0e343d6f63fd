/*
 * Turns a list of strings into one comma-separated text and back, and reads name=value items out
 * of such a list. Join quotes only the items that hold a comma or a double quote, doubling the
 * quotes inside them. Split walks the text from left to right: a quoted run goes to ReadQuoted,
 * and a plain run is cut at the next comma. Value uses NameOf, ValueOf and a comparison that
 * ignores case to look up a name in a list that Split produced. Every function is static and keeps
 * no state.
 */
#include "messaging/TCommaText.h"

#include <algorithm>
#include <cctype>

namespace vesk {
namespace {

constexpr char Quote = '"';
constexpr char Delimiter = ',';

// Blanks and line breaks do not count here, so an item such as "a b" is written bare; only a comma
// or a double quote forces quoting.
bool NeedsQuotes(std::string_view item) {
    return item.find_first_of("\",") != std::string_view::npos;
}

// Bytes are cast to unsigned char before tolower, so bytes above 0x7F never reach tolower as
// negative values. Non-ASCII letters therefore match only when they are exactly equal.
bool EqualsIgnoringCase(std::string_view left, std::string_view right) {
    return left.size() == right.size()
           && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
                  return std::tolower(static_cast<unsigned char>(a))
                         == std::tolower(static_cast<unsigned char>(b));
              });
}

// Reads a quoted item starting at text[pos] == '"'; leaves pos after the closing quote.
std::string ReadQuoted(std::string_view text, std::size_t& pos) {
    std::string item;
    // Steps over the opening quote.
    ++pos;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c != Quote) {
            item += c;
            continue;
        }
        // A doubled quote inside the item stands for one literal quote: "a""b" reads as a"b.
        if (pos < text.size() && text[pos] == Quote) {
            item += Quote;
            ++pos;
            continue;
        }
        // pos now points past the closing quote, at a comma or at whatever follows it; Split
        // decides what happens next.
        return item;
    }
    // Reached only when the text ends before a closing quote: the rest of the text becomes the
    // item.
    return item;
}

} // namespace

std::string TCommaText::Join(const std::vector<std::string>& items) {
    // Without this, one empty item would join to empty text, and Split reads empty text back as an
    // empty list; the pair of quotes keeps the two cases apart.
    if (items.size() == 1 && items.front().empty())
        return {Quote, Quote};
    std::string text;
    for (std::size_t index = 0; index < items.size(); ++index) {
        if (index > 0)
            text += Delimiter;
        const std::string& item = items[index];
        if (!NeedsQuotes(item)) {
            text += item;
            continue;
        }
        // Example: {"a", "b,c", "d"e"} joins to a,"b,c","d""e".
        text += Quote;
        for (const char c : item) {
            if (c == Quote)
                text += Quote;
            text += c;
        }
        text += Quote;
    }
    return text;
}

std::vector<std::string> TCommaText::Split(std::string_view text) {
    std::vector<std::string> items;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // Only a quote at the very start of an item opens quoting; a quote further inside a plain
        // item is kept as an ordinary character.
        if (text[pos] == Quote) {
            items.push_back(ReadQuoted(text, pos));
        } else {
            // find returns npos when no comma is left, and min turns that into the end of the
            // text, so the last item runs to the end.
            const std::size_t end = std::min(text.find(Delimiter, pos), text.size());
            items.emplace_back(text.substr(pos, end - pos));
            pos = end;
        }
        // After a quoted item, pos may sit on a character that is not a comma. Then no delimiter
        // is consumed, and the next turn of the loop starts a new item there.
        if (pos < text.size() && text[pos] == Delimiter) {
            ++pos;
            // The loop stops at the end of the text, so without this a trailing comma would lose
            // its empty last item. With it, "a," splits to {"a", ""} and "a,," to {"a", "", ""}.
            // Empty text gives an empty list because the loop never runs.
            if (pos == text.size())
                items.emplace_back();
        }
    }
    return items;
}

std::string_view TCommaText::NameOf(std::string_view item) {
    // With no '=', find returns npos, and substr(0, npos) yields the whole item.
    return item.substr(0, item.find('='));
}

std::string_view TCommaText::ValueOf(std::string_view item) {
    const std::size_t equals = item.find('=');
    // The text is split at the first '=', so "A=b=c" has the value "b=c".
    return equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1);
}

std::string TCommaText::Value(const std::vector<std::string>& items, std::string_view name) {
    // Items without '=' are skipped, so a bare item equal to the name never matches as an empty
    // value.
    for (const std::string& item : items)
        if (item.find('=') != std::string::npos && EqualsIgnoringCase(NameOf(item), name))
            return std::string(ValueOf(item));
    // The result is empty both when no item matches and when the matching item has an empty value;
    // callers cannot tell the two apart.
    return {};
}

} // namespace vesk
