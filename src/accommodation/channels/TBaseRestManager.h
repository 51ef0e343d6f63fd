#pragma once

// The common part of the channel-manager clients: one HTTPS request with the service's
// headers and API key, and the mapping of the service's channels to reservation sources.

#include "accommodation/IChannelManager.h"
#include "accommodation/channels/TRestResult.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

class THostel;

/// A channel-manager client. Requests block the caller until the answer (or the time-out).
/// Only https addresses are reached, the server's certificate and host name are verified,
/// and the API key never leaves for another origin: a 301 is followed only within the origin
/// of the request, at most `MaxRedirects` times. The key is never logged.
class TBaseRestManager : public IChannelManager {
public:
    /// Shows the operator a message (the screen's dialog); by default it is only logged.
    using TOperatorNotice = std::function<void(const std::string& text)>;

    /// `hostel` is the property being synchronised (not owned; may be null).
    TBaseRestManager(const THostel* hostel, TRestOptions options);
    ~TBaseRestManager() override;
    TBaseRestManager(const TBaseRestManager&) = delete;
    TBaseRestManager& operator=(const TBaseRestManager&) = delete;

    void SetApiKey(std::string apiKey) override { apiKey_ = std::move(apiKey); }
    void SetSources(std::vector<TChannelSource> sources) override { sources_ = std::move(sources); }
    void SetOperatorNotice(TOperatorNotice notice) { notice_ = std::move(notice); }

    [[nodiscard]] const std::string& BaseUrl() const { return options_.BaseUrl; }
    /// The HTTP status of the last request, 0 when none came back.
    [[nodiscard]] int LastResultCode() const { return lastResultCode_; }

    /// The source whose tag equals the channel name (case ignored); 1 when none.
    [[nodiscard]] int MapSourceName(const std::string& channelName) const;
    /// The source whose `EXTERNAL_ID` equals the service's channel id; 1 when none.
    [[nodiscard]] int MapSourceId(const std::string& channelId) const;
    /// The service's channel id of the source as a number (0 when it is not one); 1 when no
    /// source has that id.
    [[nodiscard]] int MapSourceExternalId(int sourceId) const;

    /// Sends one request to `uri`. `headerParams` are "name: value" lines: for GET they
    /// become the query (percent-encoded), for the other methods request headers. `token`
    /// goes in the header "API-key". True when an HTTP answer came back (whatever its
    /// status); `result` holds it. A transport failure leaves `result.Code` at 0 (logged).
    [[nodiscard]] bool SendRequest(THttpMethod method, const std::string& uri,
                                   const std::vector<std::string>& headerParams,
                                   TRestResult& result, const std::string& body,
                                   const std::string& token);

    /// `text` percent-encoded for a query value or a path segment (RFC 3986 unreserved
    /// characters stay).
    [[nodiscard]] static std::string PercentEncode(std::string_view text);

protected:
    /// SendRequest with the client's API key.
    [[nodiscard]] TRestResult Request(THttpMethod method, const std::string& path,
                                      const std::vector<std::string>& headerParams = {},
                                      const std::string& body = {});
    void ShowOperator(const std::string& text) const;
    [[nodiscard]] const THostel* Hostel() const { return hostel_; }

private:
    /// One exchange without following redirects; the redirect target in `location`.
    bool SendOnce(THttpMethod method, const std::string& url,
                  const std::vector<std::pair<std::string, std::string>>& headers,
                  const std::string& body, TRestResult& result, std::string& location,
                  std::string& error) const;

    const THostel* hostel_;
    TRestOptions options_;
    std::string apiKey_;
    std::vector<TChannelSource> sources_;
    TOperatorNotice notice_;
    int lastResultCode_ = 0;
};

} // namespace vesk
