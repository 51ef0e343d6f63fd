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
};

} // namespace vesk
