// The INI file reader and writer: whatever the file holds, what we read from it is read
// again unchanged after we write the file back, and a value we set is the value read back.

#include "fuzz/FuzzScratch.h"
#include "fuzz/FuzzTarget.h"
#include "platform/AsciiText.h"
#include "platform/TIniFile.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace vesk::fuzz {
namespace {

using TContent =
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;

// Every section (in file order) with each of its keys as the reader finds them.
TContent ContentOf(const TIniFile& ini) {
    TContent content;
    for (const auto& section : ini.ReadSections()) {
        std::vector<std::pair<std::string, std::string>> values;
        for (const auto& key : ini.ReadSection(section))
            values.emplace_back(key, ini.ReadString(section, key, "\x01missing"));
        content.emplace_back(section, std::move(values));
    }
    return content;
}

const std::filesystem::path& Folder() {
    static const TScratchFolder folder = [] { return TScratchFolder("vesk-ini-fuzz"); }();
    return folder.Path();
}

} // namespace

std::string CheckInput(const std::uint8_t* data, std::size_t size) {
    const auto file = Folder() / "fuzz.ini";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    TIniFile first(file);
    const TContent before = ContentOf(first);
    if (!first.UpdateFile())
        return "the file could not be written back: " + first.LastError();
    const TIniFile second(file);
    if (ContentOf(second) != before)
        return "what was read changed after writing the file back unchanged";

    // A value set (to a section and key that may or may not be there yet) is read back as
    // it was set, trimmed and on one line, and every other value stays as it was.
    const std::string value = "  a=b; [c] \xC4\x8D\r\nd  ";
    const std::string expected = "a=b; [c] \xC4\x8D  d";
    // The last section of the file, unless its name holds a line break (read from a lone
    // CR): the program's own names never do, and a written name becomes one line.
    std::string section = before.empty() ? "Fuzz" : before.back().first;
    if (section.find_first_of("\r\n") != std::string::npos)
        section = "Fuzz";
    first.WriteString(section, "FuzzKey", value);
    first.WriteString("FuzzNew", "Key", "1");
    if (!first.UpdateFile())
        return "the file could not be written: " + first.LastError();
    const TIniFile third(file);
    if (third.ReadString(section, "FuzzKey", "") != expected)
        return "a written value read back as \"" + third.ReadString(section, "FuzzKey", "") + "\"";
    if (!third.ReadBool("FuzzNew", "Key", false))
        return "a key of a new section was not read back";
    const auto same = SameNameIgnoringCase;
    for (const auto& [name, values] : before) {
        for (const auto& [key, text] : values) {
            if ((same(name, section) && same(key, "FuzzKey"))
                || (same(name, "FuzzNew") && same(key, "Key")))
                continue;
            if (third.ReadString(name, key, "\x01missing") != second.ReadString(name, key, ""))
                return "writing one key changed [" + name + "] " + key;
        }
    }
    return {};
}

} // namespace vesk::fuzz
