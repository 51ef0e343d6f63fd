/*
 * Holds the till's theme values and moves them between memory and a "Theme" INI section. Loading
 * first resets to SetDefaultTheme, reads the file's lines once into a case-insensitive key table
 * (TSectionValues) and converts each key with a fallback. Saving rewrites the file line by line:
 * it replaces this class's keys in place and keeps every other line. The role lookups pair the
 * eight role colour members, index by index, with kMarkers; painting relies on that pairing to
 * swap markers for role colours and back. BackgroundType must be read before LoadPictureFromFile
 * runs, since that method checks it.
 */
#include "pos/TThemeManager.h"

#include "log/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <system_error>
#include <vector>

namespace vesk {

namespace {

// Section name used for both reading and writing; it is matched without regard to case, so
// "[theme]" in a file is the same section.
constexpr std::string_view kSection = "Theme";

// Strips leading and trailing whitespace; the cast to unsigned char keeps bytes above 127 from
// reaching std::isspace as negative values. An all-space input yields an empty string.
std::string Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// Lowercases each byte on its own; every section and key comparison in this file goes through it,
// which is what makes them case-insensitive.
std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

/// The section name of a "[Name]" line, or nullopt for any other line.
std::optional<std::string> SectionOf(const std::string& line) {
    // Whitespace is dropped both outside and inside the brackets: "  [ Theme ] " gives "Theme",
    // while "[]" gives an empty name.
    const std::string text = Trimmed(line);
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
        return Trimmed(std::string_view(text).substr(1, text.size() - 2));
    }
    return std::nullopt;
}

/// The key of a "Key=Value" line, or nullopt.
std::optional<std::string> KeyOf(const std::string& line) {
    // A line whose key is empty or starts with ';' or '#' counts as a comment, so it is neither
    // read nor replaced on save.
    const auto equals = line.find('=');
    if (equals == std::string::npos) {
        return std::nullopt;
    }
    std::string key = Trimmed(std::string_view(line).substr(0, equals));
    if (key.empty() || key.front() == ';' || key.front() == '#') {
        return std::nullopt;
    }
    return key;
}

// Returns every line of the file without its line ending; a file that cannot be opened gives an
// empty list. Opening in binary and dropping one trailing '\r' makes CRLF and LF files read alike.
std::vector<std::string> ReadLines(const std::filesystem::path& fileName) {
    std::vector<std::string> lines;
    std::ifstream file(fileName, std::ios::binary);
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    // A UTF-8 byte-order mark from an editor must not hide the first section header.
    if (!lines.empty() && lines.front().rfind("\xEF\xBB\xBF", 0) == 0) {
        lines.front().erase(0, 3);
    }
    return lines;
}

/// The keys of one section, looked up without regard to letter case as INI files are.
class TSectionValues {
public:
    // Collects the keys of every section named `section`, not only the first, because `inside` is
    // recomputed at each header. When a key appears more than once the first value wins:
    // "ButtonFontSize=10" followed later by "buttonfontsize=20" gives 10.
    TSectionValues(const std::vector<std::string>& lines, std::string_view section) {
        bool inside = false;
        const std::string wanted = Lower(section);
        for (const auto& line : lines) {
            if (auto name = SectionOf(line)) {
                inside = Lower(*name) == wanted;
                continue;
            }
            if (!inside) {
                continue;
            }
            if (auto key = KeyOf(line)) {
                const auto lowerKey = Lower(*key);
                if (!values_.contains(lowerKey)) {
                    // The value is everything after the first '=', trimmed, so "Path = a=b" stores
                    // "a=b".
                    values_[lowerKey] = Trimmed(std::string_view(line).substr(line.find('=') + 1));
                }
            }
        }
    }

    // Returns the stored text as is, or `fallback` when the key is absent; a key present with an
    // empty value returns the empty string, not the fallback.
    [[nodiscard]] std::string String(std::string_view key, std::string_view fallback) const {
        auto found = values_.find(Lower(key));
        return found == values_.end() ? std::string(fallback) : found->second;
    }

    // Accepts only a whole decimal int that fills the entire value. "12px", "1.5", "+5", an empty
    // value and any number outside int's range all give `fallback`.
    [[nodiscard]] int Integer(std::string_view key, int fallback) const {
        auto found = values_.find(Lower(key));
        if (found == values_.end()) {
            return fallback;
        }
        const std::string& text = found->second;
        int value = 0;
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end != text.data() + text.size()) {
            return fallback;
        }
        return value;
    }

    // Decodes the stored text, or the fallback text when the key is absent, through TColorCodec.
    // An unreadable stored colour is logged and replaced by the decoded fallback, so the fallback
    // must be text the codec accepts.
    [[nodiscard]] TColor Color(std::string_view key, std::string_view fallback) const {
        const std::string text = String(key, fallback);
        if (auto color = TColorCodec::FromText(text)) {
            return *color;
        }
        LogMessage(3, "(TThemeManager.LoadThemeFromFile) Invalid colour \"" + text + "\" for "
                          + std::string(key) + ", default used");
        return *TColorCodec::FromText(fallback);
    }

private:
    std::map<std::string, std::string> values_;
};

} // namespace

// Leaves the member initialisers in force, so the font sizes stay 0 until SetDefaultTheme or
// LoadThemeFromFile runs; TThemePainter leaves captions alone for a size of 0.
TThemeManager::TThemeManager() = default;

// Assigns every member that LoadThemeFromFile reads except BackgroundType, with values that mirror
// that method's fallbacks. Clearing the picture name here keeps an earlier picture from surviving
// a load.
void TThemeManager::SetDefaultTheme() {
    ButtonColor = 0x006F4A00;
    Button2Color = 0x00FF8000;
    Button3Color = 0x00FF8080;
    Button4Color = 0x00FF0080;
    Button5Color = 0x004080FF;
    ButtonImpColor = 0x0000FFFF; // clYellow
    ButtonOkColor = 0x00004F00;
    ButtonCloseColor = 0x000000FF; // clRed
    ButtonDisabledColor = 0x00454545;
    ButtonFontColor = 0x00FFFFFF; // clWhite
    ButtonFontSize = 8;
    GridFontSize = 16;
    GridRowSize = 54;
    SearcherFontSize = 12;
    ResourceFontSize = 8;
    EditColor = 0x00353535;
    BackgroundColor = 0x00000000; // clBlack
    BackgroundPictureFileName.clear();
}

bool TThemeManager::LoadThemeFromFile(const std::filesystem::path& fileName) {
    // The reset comes first, so every path, the early false returns included, leaves a complete
    // default theme rather than the previous theme's values.
    SetDefaultTheme();
    std::error_code error;
    // The error_code overload keeps a permission or path error from throwing; such an error simply
    // reads as not found.
    if (!std::filesystem::is_regular_file(fileName, error)) {
        LogMessage(2,
                   "(TThemeManager.LoadThemeFromFile) Theme file not found: " + fileName.string());
        return false;
    }
    const TSectionValues theme(ReadLines(fileName), kSection);
    // The check is a substring search: an absent or empty "Applications" accepts the file, and
    // "VESKPOS;OTHER" passes for FAppName "VESKPOS".
    const std::string applications = theme.String("Applications", "");
    if (!applications.empty() && applications.find(FAppName) == std::string::npos) {
        LogMessage(2, "(TThemeManager.LoadThemeFromFile) Theme is not for this program: "
                          + fileName.string());
        return false;
    }
    ButtonColor = theme.Color("ButtonColor", "$006F4A00");
    Button2Color = theme.Color("Button2Color", "$00FF8000");
    Button3Color = theme.Color("Button3Color", "$00FF8080");
    Button4Color = theme.Color("Button4Color", "$00FF0080");
    Button5Color = theme.Color("Button5Color", "$004080FF");
    ButtonImpColor = theme.Color("ButtonImpColor", "clYellow");
    ButtonOkColor = theme.Color("ButtonOkColor", "$00004F00");
    ButtonCloseColor = theme.Color("ButtonCloseColor", "clRed");
    ButtonDisabledColor = theme.Color("ButtonDisabledColor", "$00454545");
    ButtonFontColor = theme.Color("ButtonFontColor", "clWhite");
    // ButtonFontSize is read before the searcher and resource sizes because their defaults derive
    // from it. With ButtonFontSize=10 and neither other key present, SearcherFontSize becomes 14
    // and ResourceFontSize 10.
    ButtonFontSize = theme.Integer("ButtonFontSize", 8);
    GridFontSize = theme.Integer("GridFontSize", 16);
    GridRowSize = theme.Integer("GridRowSize", 54);
    // The file may hold any whole number; the searcher's default stays within int.
    SearcherFontSize =
        theme.Integer("SearcherFontSize", ButtonFontSize > std::numeric_limits<int>::max() - 4
                                              ? std::numeric_limits<int>::max()
                                              : ButtonFontSize + 4);
    ResourceFontSize = theme.Integer("ResourceFontSize", ButtonFontSize);
    EditColor = theme.Color("EditColor", "$00353535");
    // Only the exact value 1 selects a picture; 0, 2, text or a missing key all give a colour
    // background.
    BackgroundType = theme.Integer("BackgroundType", 0) == 1 ? TBackgroundType::btPicture
                                                             : TBackgroundType::btColor;
    BackgroundColor = theme.Color("BackgroundColor", "clBlack");
    // Must follow the BackgroundType line, because LoadPictureFromFile keeps a picture only for
    // btPicture. A missing or empty picture name turns the type back to btColor, and the load
    // still returns true.
    LoadPictureFromFile(theme.String("BackgroundPicture", ""));
    return true;
}

bool TThemeManager::SaveThemeToFile(const std::filesystem::path& fileName) const {
    // This order is the order in which keys are appended when the file lacks them, and these
    // spellings are used for new entries.
    const std::vector<std::pair<std::string, std::string>> values{
        {"ButtonColor", TColorCodec::ToText(ButtonColor)},
        {"Button2Color", TColorCodec::ToText(Button2Color)},
        {"Button3Color", TColorCodec::ToText(Button3Color)},
        {"Button4Color", TColorCodec::ToText(Button4Color)},
        {"Button5Color", TColorCodec::ToText(Button5Color)},
        {"ButtonOkColor", TColorCodec::ToText(ButtonOkColor)},
        {"ButtonCloseColor", TColorCodec::ToText(ButtonCloseColor)},
        {"ButtonImpColor", TColorCodec::ToText(ButtonImpColor)},
        {"ButtonDisabledColor", TColorCodec::ToText(ButtonDisabledColor)},
        {"ButtonFontColor", TColorCodec::ToText(ButtonFontColor)},
        {"ButtonFontSize", std::to_string(ButtonFontSize)},
        {"GridFontSize", std::to_string(GridFontSize)},
        {"GridRowSize", std::to_string(GridRowSize)},
        {"SearcherFontSize", std::to_string(SearcherFontSize)},
        {"ResourceFontSize", std::to_string(ResourceFontSize)},
        {"EditColor", TColorCodec::ToText(EditColor)},
        {"BackgroundType", std::to_string(static_cast<int>(BackgroundType))},
        {"BackgroundColor", TColorCodec::ToText(BackgroundColor)},
        {"BackgroundPicture", BackgroundPictureFileName},
    };

    // Like an INI writer: keys of ours are replaced where they stand, the rest of the file
    // (an "Applications" tag, other sections) is kept.
    std::vector<std::string> lines;
    // Any error while probing the file counts as a new file, so the output is just the section and
    // its keys.
    std::error_code error;
    if (std::filesystem::exists(fileName, error)) {
        lines = ReadLines(fileName);
    }
    // Keys still to be written, lowercased for lookup. Each key is removed once written, so
    // whatever remains at the end of a section gets appended there.
    std::map<std::string, std::string> pending;
    for (const auto& [key, value] : values) {
        pending[Lower(key)] = value;
    }
    std::vector<std::string> output;
    bool inside = false;
    bool sectionSeen = false;
    // Appends the remaining keys in `values` order and then empties `pending`, so a later [Theme]
    // section finds nothing to add.
    auto flushPending = [&] {
        for (const auto& [key, value] : values) {
            if (pending.contains(Lower(key))) {
                output.push_back(key + "=" + value);
            }
        }
        pending.clear();
    };
    for (const auto& line : lines) {
        if (auto name = SectionOf(line)) {
            // On leaving a Theme section, its missing keys go after its last line (blank lines and
            // comments included) and before the next header.
            if (inside) {
                flushPending();
            }
            inside = Lower(*name) == Lower(kSection);
            sectionSeen = sectionSeen || inside;
            output.push_back(line);
            continue;
        }
        if (inside) {
            if (auto key = KeyOf(line)) {
                auto found = pending.find(Lower(*key));
                if (found != pending.end()) {
                    // The existing key's spelling is kept, so "buttoncolor=..." is rewritten with
                    // the new value but in the same letter case.
                    output.push_back(*key + "=" + found->second);
                    pending.erase(found);
                    continue;
                }
                // One of our keys already written, in this or an earlier [Theme] section, is
                // dropped, so each key appears once in the saved file.
                if (std::any_of(values.begin(), values.end(), [&](const auto& entry) {
                        return Lower(entry.first) == Lower(*key);
                    })) {
                    continue; // a duplicate of a key already written
                }
            }
        }
        // All other lines are copied through unchanged: other sections, comments, and unknown keys
        // inside [Theme].
        output.push_back(line);
    }
    if (inside) {
        flushPending();
    }
    // With no Theme section in the file, a new one goes at the end holding all keys. Here
    // `pending` is still full, since flushPending runs only inside a Theme section.
    if (!sectionSeen) {
        output.push_back("[" + std::string(kSection) + "]");
        flushPending();
    }

    // Always writes CRLF line endings, whatever the file had, and a byte-order mark removed by
    // ReadLines is not written back. A failure to open sets the stream's fail state, which the
    // check after close reports.
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    for (const auto& line : output) {
        file << line << "\r\n";
    }
    file.close();
    if (!file) {
        LogMessage(4, "(TThemeManager.SaveThemeToFile) Cannot write " + fileName.string());
        return false;
    }
    return true;
}

// Stores the name only for a picture theme with an existing regular file. Otherwise the type
// becomes btColor and BackgroundPictureFileName is left unchanged; after LoadThemeFromFile it is
// empty.
void TThemeManager::LoadPictureFromFile(const std::filesystem::path& fileName) {
    std::error_code error;
    if (BackgroundType == TBackgroundType::btPicture && !fileName.empty()
        && std::filesystem::is_regular_file(fileName, error)) {
        BackgroundPictureFileName = fileName.string();
        return;
    }
    BackgroundType = TBackgroundType::btColor;
}

// Index i here belongs to kMarkers[i]; both lookups and SetRoleColor depend on this order staying
// in step with kMarkers.
std::array<TColor, 8> TThemeManager::RoleColors() const {
    return {ButtonColor,  Button2Color,   Button3Color,  Button4Color,
            Button5Color, ButtonImpColor, ButtonOkColor, ButtonCloseColor};
}

std::optional<TColor> TThemeManager::RoleColorForMarker(TColor marker) const {
    const auto roles = RoleColors();
    for (std::size_t i = 0; i < kMarkers.size(); ++i) {
        if (kMarkers[i] == marker) {
            return roles[i];
        }
    }
    return std::nullopt;
}

// When two roles share a colour, the earlier role wins. With Button2Color equal to ButtonColor,
// both give kMarkerButton, so RevertTiles turns such tiles into the first marker.
std::optional<TColor> TThemeManager::MarkerForRoleColor(TColor color) const {
    const auto roles = RoleColors();
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (roles[i] == color) {
            return kMarkers[i];
        }
    }
    return std::nullopt;
}

bool TThemeManager::SetRoleColor(TColor marker, TColor color) {
    // The pointers are in the same order as kMarkers, so the matched index names the member to
    // change.
    TColor* roles[] = {&ButtonColor,  &Button2Color,   &Button3Color,  &Button4Color,
                       &Button5Color, &ButtonImpColor, &ButtonOkColor, &ButtonCloseColor};
    for (std::size_t i = 0; i < kMarkers.size(); ++i) {
        if (kMarkers[i] == marker) {
            *roles[i] = color;
            return true;
        }
    }
    return false;
}

} // namespace vesk
