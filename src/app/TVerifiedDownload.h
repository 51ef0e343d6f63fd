#pragma once
// Fetches a file over HTTP(S) into a folder: written under a temporary name and renamed only
// when complete, and, when a SHA-256 checksum is given, only when it matches.

#include <filesystem>
#include <string>

namespace vesk {

struct TVerifiedDownload {
    /// Downloads `url` to `target`. With `expectedSha256` (64 hex digits, any case) the file
    /// is kept only when its checksum matches. On any failure nothing is left at `target`
    /// or under the temporary name, and `error` says why. Logs "GetFile: " and the URL.
    [[nodiscard]] static bool Download(const std::string& url, const std::filesystem::path& target,
                                       const std::string& expectedSha256, std::string& error);
    /// The SHA-256 of `file` in lower-case hex; empty when it cannot be read.
    [[nodiscard]] static std::string Sha256OfFile(const std::filesystem::path& file);
    /// The name a download is written under until it is complete.
    [[nodiscard]] static std::filesystem::path PartName(const std::filesystem::path& target);
};

} // namespace vesk
