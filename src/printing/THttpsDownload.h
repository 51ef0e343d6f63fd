#pragma once

#include <filesystem>
#include <string>

namespace vesk {

/// Downloads one template file over HTTPS with the server's certificate checked. Other
/// schemes (also on a redirect) are refused; the body goes to a file beside the target that
/// replaces it only when the whole body arrived.
class THttpsDownload {
public:
    static constexpr long kMaxBytes = 4 * 1024 * 1024;

    /// `caFile`: certificate authorities to trust instead of the system's (tests).
    explicit THttpsDownload(std::string caFile = {})
        : caFile_(std::move(caFile)) {}

    [[nodiscard]] bool Download(const std::string& url, const std::filesystem::path& target) const;

private:
    std::string caFile_;
};

} // namespace vesk
