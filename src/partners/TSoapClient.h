#pragma once

#include <string>

namespace vesk {

/// What came back from one SOAP call.
struct TSoapReply {
    bool Delivered = false; ///< an HTTP answer came back
    long Status = 0;
    std::string Body;
    std::string Error; ///< readable transport failure when not delivered
};

/// Posts SOAP 1.1 envelopes over HTTPS. The server's certificate and host name are always
/// verified; plain HTTP is refused.
class TSoapClient {
public:
    /// `caFile` empty: the system's authorities.
    TSoapClient(std::string caFile, unsigned timeoutMs);

    [[nodiscard]] TSoapReply Post(const std::string& url, const std::string& soapAction,
                                  const std::string& envelope) const;

    /// `text` with the five XML special characters escaped, for element content.
    [[nodiscard]] static std::string Escape(const std::string& text);

private:
    std::string caFile_;
    unsigned timeoutMs_;
};

} // namespace vesk
