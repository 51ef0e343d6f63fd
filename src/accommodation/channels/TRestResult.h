#pragma once

#include <string>
#include <string_view>

namespace vesk {

enum class THttpMethod { POST, GET, PUT, DELETE };

/// "POST", "GET", "PUT" or "DELETE".
[[nodiscard]] std::string_view HttpMethodName(THttpMethod method);

/// What one request brought back: the HTTP status (0 when no answer came) and the body.
struct TRestResult {
    int Code = 0;
    std::string Body;
};

/// How a client reaches its service. TLS is always verified; these only choose against what
/// and for how long.
struct TRestOptions {
    std::string BaseUrl; ///< absolute https address ending in "/"
    std::string CaFile;  ///< empty: the system's certificate authorities
    long TimeoutMs = 30000;
    long ConnectTimeoutMs = 10000;
    /// A 301 is followed within the same origin at most this many times.
    int MaxRedirects = 5;
};

} // namespace vesk
