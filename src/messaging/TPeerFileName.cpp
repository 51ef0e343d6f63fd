/*
 * Turns a file name received from a peer into a path directly inside `folder`, or refuses it with
 * a log line. The name first has to pass PathInFolder; when the file already exists, its canonical
 * path's parent must also equal the folder's canonical path.
 */
#include "messaging/TPeerFileName.h"

#include "log/Log.h"
#include "platform/SafeFileName.h"

#include <string>
#include <system_error>

namespace vesk {

std::optional<std::filesystem::path> TPeerFileName::Resolve(const std::filesystem::path& folder,
                                                            std::string_view name) {
    const auto inFolder = PathInFolder(folder, name);
    if (!inFolder) {
        LogMessage(3, "(MQTT) Refused file name: " + std::string(name));
        return std::nullopt;
    }
    const std::filesystem::path& file = *inFolder;
    std::error_code error;
    // A file that does not exist yet has nothing to resolve, so the joined path is returned
    // unchecked.
    if (!std::filesystem::exists(file, error))
        return file;
    const auto real = std::filesystem::canonical(file, error);
    const auto realFolder = std::filesystem::canonical(folder, error);
    // This catches a symbolic link inside the folder that leads elsewhere. Both canonical calls
    // share `error`.
    if (error || real.parent_path() != realFolder) {
        LogMessage(3, "(MQTT) Refused file outside its folder: " + std::string(name));
        return std::nullopt;
    }
    return file;
}

} // namespace vesk
