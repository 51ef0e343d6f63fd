/*
 * Derives three certificate file paths by appending fixed names to one folder.
 */
#include "config/TCertificates.h"

namespace vesk {

void TCertificates::SetFolder(const std::string& folder) {
    CertificateCA = folder + "ca-cert.pem";
    Certificate = folder + "client-cert.pem";
    Key = folder + "client-key.pem";
}

} // namespace vesk
