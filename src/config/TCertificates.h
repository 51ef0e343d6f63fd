#pragma once

// Certificate files of the TLS connection to the database.

#include <string>

namespace vesk {

struct TCertificates {
    std::string CertificateCA;
    std::string Key;
    std::string Certificate;

    /// The fixed file names inside `folder` (a folder text ending with "/").
    void SetFolder(const std::string& folder);
};

} // namespace vesk
