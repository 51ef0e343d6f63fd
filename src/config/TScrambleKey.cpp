/*
 * Loads and validates the Blowfish key used to scramble the database password. FromFile opens the
 * file and refuses it unless it is a regular file with no group or other permission bits. It reads
 * a bounded amount and hands the text to FromText, which trims it and checks length and
 * characters. DefaultFile only chooses the path.
 */
#include "config/TScrambleKey.h"

#include "platform/AsciiText.h"
#include "platform/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vesk {
namespace {

constexpr std::size_t kMinimumLength = 4; // Blowfish takes keys of 32 to 448 bits
constexpr std::size_t kMaximumLength = 56;

} // namespace

std::optional<TScrambleKey> TScrambleKey::FromText(std::string_view text, std::string& error) {
    const auto key = TrimBlanks(text);
    // Length is checked after trimming, so "  abc1\n" passes with 4 characters while "abc" fails.
    if (key.size() < kMinimumLength || key.size() > kMaximumLength) {
        error = "the password scrambling key must have 4 to 56 characters";
        return std::nullopt;
    }
    for (const char c : key) {
        const bool alphanumeric =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!alphanumeric) {
            error = "the password scrambling key may hold only ASCII letters and digits";
            return std::nullopt;
        }
    }
    return TScrambleKey(std::string(key));
}

std::optional<TScrambleKey> TScrambleKey::FromFile(const std::filesystem::path& file,
                                                   std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the key file " + file.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    // The checks run on the opened descriptor, so the file tested is the file read.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = "the key file " + file.string() + " is not a regular file";
        return std::nullopt;
    }
    if ((status.st_mode & 077) != 0) {
        ::close(fd);
        char mode[8];
        // Only the permission bits are printed; a file with mode 0644 reports "0644".
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(status.st_mode & 07777));
        error = "the key file " + file.string() + " is open to other users (mode " + mode
                + "); make it readable by its owner only: chmod 600 " + file.string();
        return std::nullopt;
    }
    std::string content;
    char buffer[256];
    for (;;) {
        const auto count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        // Reading stops once more than 4096 bytes are held, so at most about 4096 bytes plus one
        // buffer are read. Such content then fails the 56-character limit in FromText.
        if (count <= 0 || content.size() > 4096)
            break;
        content.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    auto key = FromText(content, error);
    if (!key)
        error = "the key file " + file.string() + ": " + error;
    return key;
}

std::filesystem::path TScrambleKey::DefaultFile() {
    if (const auto configured = EnvironmentValue("VESK_SCRAMBLE_KEY_FILE"); !configured.empty())
        return std::filesystem::path(configured);
    return ConfigHomeFolder(HomeFolder(), EnvironmentValue("XDG_CONFIG_HOME")) / "veskpos"
           / "scramble.key";
}

} // namespace vesk
