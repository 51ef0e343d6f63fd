/*
 * Reads and writes the tools list through an INI file object, and copies a tool's target into a
 * resources folder. Read returns at least kTileCount entries. Sections that are absent get the
 * default caption and an empty target. Write sets Count and the per-tool sections, then flushes
 * the file once and reports only whether that flush succeeded. CopyToResources reports failure as
 * an empty optional rather than by throwing.
 */
#include "sale/TToolsIni.h"

#include "log/Log.h"
#include "platform/TIniFile.h"

#include <algorithm>
#include <system_error>

namespace vesk {

std::vector<TToolDefinition> TToolsIni::Read(const std::filesystem::path& file) {
    const TIniFile ini(file);
    // A Count that is missing, zero, negative or below 5 still yields 5 entries. For example,
    // Count=8 reads Tool1..Tool8, and Count=2 reads Tool1..Tool5.
    const int count = std::max(ini.ReadInteger("Tools", "Count", kTileCount), kTileCount);
    std::vector<TToolDefinition> tools;
    tools.reserve(static_cast<std::size_t>(count));
    // Sections are numbered from 1, which matches the names Write gives from index 0.
    for (int number = 1; number <= count; ++number) {
        const std::string section = "Tool" + std::to_string(number);
        TToolDefinition tool;
        // The default passed is the member's own initial caption, so an absent key keeps
        // "(nedef.)".
        tool.Description = ini.ReadString(section, "Description", tool.Description);
        tool.Execute = ini.ReadString(section, "Execute", "");
        tool.Params = ini.ReadString(section, "Params", "");
        tool.Hidden = ini.ReadBool(section, "Hidden", false);
        tools.push_back(std::move(tool));
    }
    return tools;
}

bool TToolsIni::Write(const std::filesystem::path& file,
                      const std::vector<TToolDefinition>& tools) {
    TIniFile ini(file);
    // Count is the vector's size, not padded to kTileCount. The loop writes only sections 1..size,
    // and Read stops at max(Count, 5).
    ini.WriteInteger("Tools", "Count", static_cast<int>(tools.size()));
    for (std::size_t index = 0; index < tools.size(); ++index) {
        const std::string section = "Tool" + std::to_string(index + 1);
        ini.WriteString(section, "Description", tools[index].Description);
        ini.WriteString(section, "Execute", tools[index].Execute);
        ini.WriteString(section, "Params", tools[index].Params);
        ini.WriteBool(section, "Hidden", tools[index].Hidden);
    }
    // Nothing reaches the disk before UpdateFile. Its failure is logged at level 3 and returned as
    // false.
    if (!ini.UpdateFile()) {
        LogMessage(3, "(Tools) " + file.string() + " could not be written");
        return false;
    }
    return true;
}

std::optional<std::string> TToolsIni::CopyToResources(const std::string& source,
                                                      const std::filesystem::path& resources) {
    // The error_code overloads keep the filesystem calls below from throwing. Each call reports
    // through `error`.
    std::error_code error;
    const std::filesystem::path from(source);
    // An empty name, or a path that is not an existing regular file (a directory, say, or a failed
    // status check), returns nullopt at once.
    if (source.empty() || !std::filesystem::is_regular_file(from, error))
        return std::nullopt;
    // This call's error is not checked. Later calls overwrite `error`, so a folder that could not
    // be made shows up as the copy's failure.
    std::filesystem::create_directories(resources, error);
    const auto target = resources / from.filename();
    // A source that already is the file in resources is not copied onto itself; its path is
    // returned. If the target does not exist yet, this call only sets `error`, and copy_file then
    // clears or replaces it.
    if (std::filesystem::equivalent(from, target, error))
        return target.string();
    // overwrite_existing replaces an older file with the same base name.
    std::filesystem::copy_file(from, target, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (error) {
        LogMessage(3, "(Tools) " + source + " not copied to " + target.string() + ": "
                          + error.message());
        return std::nullopt;
    }
    return target.string();
}

} // namespace vesk
