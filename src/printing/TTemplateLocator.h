#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace vesk {

/// Finds the file of a template name.
///
/// A name without a folder is completed with the reports folder in front and ".rtm" when
/// it has no extension; a missing file is fetched from the database's stored files, then
/// downloaded from the template server, always into the reports folder under its base
/// name. A name with a folder (an absolute one, or one below the reports folder) is looked
/// for in that folder only: nothing is fetched or downloaded for it, and a folder that
/// climbs out with ".." is refused, so a name from a document or the catalogue never makes
/// the program write or read a file where it chooses.
class TTemplateLocator {
public:
    /// Fetches the stored file of the path's base name into the path; true when it came.
    using TFetch = std::function<bool(const std::filesystem::path& target)>;
    /// Downloads an HTTPS address into a file; true on success.
    using TDownload =
        std::function<bool(const std::string& url, const std::filesystem::path& target)>;

    TTemplateLocator(std::filesystem::path reportsFolder, std::string urlReports)
        : reportsFolder_(std::move(reportsFolder))
        , urlReports_(std::move(urlReports)) {}

    void SetFetch(TFetch fetch) { fetch_ = std::move(fetch); }
    void SetDownload(TDownload download) { download_ = std::move(download); }

    /// The completed file name of a template name (the file need not exist).
    [[nodiscard]] std::filesystem::path Complete(const std::string& name) const;

    /// The template's file, fetched when needed; nullopt when it cannot be found (logged
    /// as the program always did: "Missing print template: " + file).
    [[nodiscard]] std::optional<std::filesystem::path> Locate(const std::string& name) const;

    /// The download address of a template file: "https://" + the server setting + the
    /// file's name; empty when no server is set or the setting names another scheme.
    [[nodiscard]] std::string DownloadUrl(const std::string& baseName) const;

private:
    std::filesystem::path reportsFolder_;
    std::string urlReports_;
    TFetch fetch_;
    TDownload download_;
};

} // namespace vesk
