#pragma once

// A stand-in for a channel manager's web API on a loopback port (HTTPS with the test
// authority's certificate, or plain HTTP as the target of a downgrade). It keeps bookings
// in the service's own JSON form, pages its answers, checks the headers every request must
// carry, answers 301/400/404/422 when told and records every request.

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace vesk::test {

class TFursTestPki;

/// Which service's reading form the fake speaks; writing is the same for both.
enum class TChannelFlavour { Paged, Bentral };

struct TFakeChannelRequest {
    std::string Method;
    std::string Path;                          ///< percent-decoded segments joined with "/"
    std::string RawPath;                       ///< as sent
    std::string Query;                         ///< as sent, without "?"
    std::map<std::string, std::string> Params; ///< decoded query
    std::map<std::string, std::string> Headers;
    std::string Body;
};

class TFakeChannelApi {
public:
    /// HTTPS with the test authority's localhost certificate; every request must carry
    /// `apiKey`.
    TFakeChannelApi(const TFursTestPki& pki, TChannelFlavour flavour, std::string apiKey);
    /// Plain HTTP: only ever reached by mistake.
    explicit TFakeChannelApi(std::string apiKey);
    ~TFakeChannelApi();
    TFakeChannelApi(const TFakeChannelApi&) = delete;
    TFakeChannelApi& operator=(const TFakeChannelApi&) = delete;

    /// "https://localhost:PORT/" (or http for the plain fake).
    [[nodiscard]] std::string Url() const;
    /// The same server under its address instead of its name: another origin.
    [[nodiscard]] std::string UrlByAddress() const;
    [[nodiscard]] int Port() const { return port_; }

    /// Stores (or replaces) a booking by its "id".
    void Put(nlohmann::json booking);
    [[nodiscard]] std::vector<nlohmann::json> Bookings() const;
    [[nodiscard]] nlohmann::json Booking(const std::string& id) const;
    void SetPriceElements(const std::string& id, nlohmann::json elements);
    void SetApartments(nlohmann::json apartments);

    /// The next `times` requests get this status and body instead of their answer.
    void AnswerNext(int status, std::string body = "{}", int times = 1);
    /// The request with this number (counting every request from 1) gets this answer.
    void AnswerAt(std::size_t number, int status, std::string body = "{}");
    /// The next `times` requests are sent to `location` with a 301.
    void RedirectNext(std::string location, int times = 1);
    void ClearRedirects();

    [[nodiscard]] std::vector<TFakeChannelRequest> Requests() const;
    /// Requests that broke a rule of the service (missing or wrong headers).
    [[nodiscard]] std::vector<std::string> Problems() const;

private:
    void Start(bool tls, const TFursTestPki* pki);
    void Handle(const void* request, void* response);
    nlohmann::json ReadList(const TFakeChannelRequest& request, int& status) const;

    TChannelFlavour flavour_ = TChannelFlavour::Paged;
    std::string apiKey_;
    bool tls_ = true;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json> bookings_;
    std::map<std::string, nlohmann::json> priceElements_;
    nlohmann::json apartments_ = nlohmann::json::array();
    std::deque<std::pair<int, std::string>> forced_;
    std::map<std::size_t, std::pair<int, std::string>> forcedAt_;
    std::deque<std::string> redirects_;
    std::vector<TFakeChannelRequest> requests_;
    std::vector<std::string> problems_;
    int nextId_ = 5000;
};

} // namespace vesk::test
