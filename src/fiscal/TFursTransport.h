#pragma once

// SOAP over HTTPS with the client certificate (two-way TLS) and server verification on.

#include <string>

namespace vesk {

class TFursCertificate;

struct TFursHttpReply {
    bool Delivered = false; ///< an HTTP answer came back
    long Status = 0;
    std::string Body;
    std::string Error; ///< readable transport failure when not delivered
};

class TFursTransport {
public:
    /// Posts `body` to `url` with the header SOAPAction `soapAction`, presenting
    /// `certificate` and trusting only the authorities in `caFile`, within `timeoutMs`.
    [[nodiscard]] static TFursHttpReply Post(const std::string& url, const std::string& soapAction,
                                             const std::string& body,
                                             const TFursCertificate& certificate,
                                             const std::string& caFile, unsigned timeoutMs);
};

} // namespace vesk
