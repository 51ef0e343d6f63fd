#include "messaging/TPeerFileName.h"

#include "log/Log.h"

#include <string>
#include <system_error>

namespace vesk {
namespace {

bool IsPlainBaseName(std::string_view name) {
    return !name.empty() && name != "." && name.find("..") == std::string_view::npos
           && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

} // namespace

std::optional<std::filesystem::path> TPeerFileName::Resolve(const std::filesystem::path& folder,
                                                            std::string_view name) {
    if (!IsPlainBaseName(name)) {
        LogMessage(3, "(MQTT) Refused file name: " + std::string(name));
        return std::nullopt;
    }
    std::filesystem::path file = folder / std::string(name);
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return file;
    const auto real = std::filesystem::canonical(file, error);
    const auto realFolder = std::filesystem::canonical(folder, error);
    if (error || real.parent_path() != realFolder) {
        LogMessage(3, "(MQTT) Refused file outside its folder: " + std::string(name));
        return std::nullopt;
    }
    return file;
}

} // namespace vesk
