#pragma once

// The tools list "Tools.ini" in the data folder: section "Tools" with "Count", then one
// section "Tool1" ... "ToolN" per tool.

#include "sale/TToolDefinition.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TToolsIni {
public:
    /// The pop-up always has this many tool tiles; the editor lists at least as many rows.
    static constexpr int kTileCount = 5;

    /// max(Count, 5) tools; a missing file or section reads as "(nedef.)" without a target.
    [[nodiscard]] static std::vector<TToolDefinition> Read(const std::filesystem::path& file);
    /// "Count" := the number of tools, and one section per tool. False when the file could
    /// not be written (the editor ignores it, as the operator can do nothing about it).
    [[nodiscard]] static bool Write(const std::filesystem::path& file,
                                    const std::vector<TToolDefinition>& tools);
    /// Copies `source` into `resources` under its base name, replacing an older copy; the
    /// copy's path, or nullopt (logged) when `source` is no file or the copy failed.
    [[nodiscard]] static std::optional<std::string>
    CopyToResources(const std::string& source, const std::filesystem::path& resources);
};

} // namespace vesk
