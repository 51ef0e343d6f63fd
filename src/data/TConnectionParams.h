#pragma once

#include <string>

namespace vesk {

/// Where a MariaDB/MySQL server is and who we are on it. The password is a secret: it is
/// never logged, printed or put into an error text.
struct TConnectionParams {
    std::string Host = "127.0.0.1";
    unsigned Port = 10848;
    std::string User;
    std::string Password;
    std::string Database;
    /// Only a label for the connect log line; the client always speaks the MySQL protocol.
    std::string Protocol = "mysql";
    /// Compressed client/server protocol.
    bool Compression = false;
    /// TLS is used when `SslCa` is set; then the server must offer TLS and its certificate must
    /// check against that CA. Client certificate and key are optional.
    std::string SslCa;
    std::string SslCert;
    std::string SslKey;
    /// Without the server-certificate check a man in the middle could read the password.
    bool SslVerifyServerCert = true;
};

} // namespace vesk
