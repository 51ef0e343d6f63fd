/*
 * Turns a template name into a file path, either below the reports folder or as given, and refuses
 * any path that climbs out with "..". For a bare name whose file is missing or empty, it asks the
 * fetch callback and then the download callback to fill that same path. Complete builds the path,
 * Climbs and Usable check it, and DownloadUrl with Escaped builds the HTTPS address. SetFetch and
 * SetDownload must be called before Locate for those two steps to run at all.
 */
#include "printing/TTemplateLocator.h"

#include "log/Log.h"

#include <system_error>

namespace vesk {
namespace {

// Either separator counts as a folder on every platform, so a name with a backslash is never
// treated as a bare name.
bool HasFolder(const std::string& name) {
    return name.find('/') != std::string::npos || name.find('\\') != std::string::npos;
}

// A file is usable only when it is a regular file of more than zero bytes; any filesystem error
// makes it unusable.
bool Usable(const std::filesystem::path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error)
           && std::filesystem::file_size(file, error) > 0 && !error;
}

// Characters that may stand in a path of an address as they are.
bool Unreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
           || c == '_' || c == '.' || c == '~';
}

// Percent-encodes each byte outside the unreserved set, high nibble first: a space (0x20) becomes
// "%20", so "My Bill.rtm" gives "My%20Bill.rtm".
std::string Escaped(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        if (Unreserved(c)) {
            escaped.push_back(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        }
    }
    return escaped;
}

// A folder that climbs out with "..": never followed.
bool Climbs(const std::filesystem::path& file) {
    for (const auto& part : file) {
        if (part == "..") {
            return true;
        }
    }
    return false;
}

} // namespace

std::filesystem::path TTemplateLocator::Complete(const std::string& name) const {
    const std::filesystem::path given(name);
    // A bare name and a relative name with a folder both go below the reports folder; only an
    // absolute path is kept as given. "Bill" becomes reportsFolder/Bill.rtm.
    std::filesystem::path file =
        !HasFolder(name) || given.is_relative() ? reportsFolder_ / given : given;
    // A name that already has an extension, such as "Bill.xml", keeps it.
    if (!file.has_extension()) {
        file += ".rtm";
    }
    return file;
}

std::string TTemplateLocator::DownloadUrl(const std::string& baseName) const {
    std::string server = urlReports_;
    if (server.empty()) {
        return {};
    }
    const std::size_t scheme = server.find("://");
    if (scheme != std::string::npos) {
        // Templates decide what a receipt says; they come over a verified connection only.
        if (server.compare(0, scheme, "https") != 0) {
            return {};
        }
        server.erase(0, scheme + 3);
    }
    if (server.back() != '/') {
        server += '/';
    }
    return "https://" + server + Escaped(baseName);
}

std::optional<std::filesystem::path> TTemplateLocator::Locate(const std::string& name) const {
    if (name.empty()) {
        return std::nullopt;
    }
    const std::filesystem::path file = Complete(name);
    // Checked on the completed path, so a ".." anywhere stops the lookup before any file is read,
    // fetched or written.
    if (Climbs(file)) {
        LogMessage(4, "Refused print template outside its folder: " + name);
        return std::nullopt;
    }
    if (Usable(file)) {
        return file;
    }
    // A name with a folder is looked for only where it points; nothing is fetched or downloaded
    // for it.
    if (HasFolder(name)) {
        LogMessage(4, "Missing print template: " + file.string());
        return std::nullopt;
    }
    const std::string base = file.filename().string();
    if (base.empty() || base == "." || base == "..") {
        return std::nullopt;
    }
    LogMessage(4, "Missing local print template. Trying to get from server: " + file.string());
    // Each callback's success is checked again with Usable, so a callback that reports success but
    // leaves a missing or empty file falls through to the next step.
    if (fetch_ && fetch_(file) && Usable(file)) {
        return file;
    }
    LogMessage(4, "Missing server print template. Trying to get from web: " + file.string());
    const std::string url = DownloadUrl(base);
    if (!url.empty() && download_ && download_(url, file) && Usable(file)) {
        return file;
    }
    LogMessage(4, "Missing print template: " + file.string());
    return std::nullopt;
}

} // namespace vesk
