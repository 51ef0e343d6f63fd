#pragma once

// A stand-in for the tax authority's fiscal service on a loopback HTTPS port. It demands the
// client certificate, checks every invoice request as the authority would (signature,
// protective mark, element order and formats) and answers as the test chooses.

#include "fiscal/fakes/TFursTestPki.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class SSLServer;
}

namespace vesk::test {

enum class TFakeFursMode {
    Eor,         ///< a fresh EOR in a signed answer
    ErrorAnswer, ///< the service's error element
    SoapFault,   ///< a SOAP fault with HTTP 500
    Malformed,   ///< text that is not XML
    Delay,       ///< a correct answer after DelayMs
    UnsignedEor, ///< an EOR without a signature
    TamperedEor, ///< a signed answer whose EOR was changed afterwards
};

struct TFakeFursRequest {
    std::string SoapAction;
    std::string Body;
    std::vector<std::string> Problems; ///< what the authority would reject; empty when fine
    std::string ProtectedId;           ///< ZOI as sent
    std::string ExpectedZoi;           ///< ZOI recomputed with the test certificate's key
    std::string Eor;                   ///< what was answered
};

class TFakeFurs {
public:
    explicit TFakeFurs(const TFursTestPki& pki);
    /// On the given loopback port, so a stand-in stopped and started again keeps its address
    /// (Running() says whether the port could be had).
    TFakeFurs(const TFursTestPki& pki, int port);
    ~TFakeFurs();
    TFakeFurs(const TFakeFurs&) = delete;
    TFakeFurs& operator=(const TFakeFurs&) = delete;

    /// Stops listening and waits for the requests under way, whose answers still count.
    void Stop();
    void SetMode(TFakeFursMode mode);
    void SetDelayMs(int ms);
    /// Called on the server's thread once a request is recorded, before its answer leaves:
    /// the moment the service has registered an invoice the till has not heard of yet.
    void SetBeforeAnswer(std::function<void()> hook);
    [[nodiscard]] std::string Url() const;
    [[nodiscard]] int Port() const { return port_; }
    [[nodiscard]] bool Running() const { return port_ > 0; }
    [[nodiscard]] std::vector<TFakeFursRequest> Requests() const;
    /// A loopback port nothing listens on.
    [[nodiscard]] static int ClosedPort();

    /// The checks alone, for tests that look at a request without sending it.
    [[nodiscard]] static std::vector<std::string> CheckInvoiceRequest(const std::string& body,
                                                                      const TFursTestPki& pki,
                                                                      std::string& zoiSent,
                                                                      std::string& zoiExpected);

private:
    std::string Answer(const std::string& soapAction, const std::string& body, int& status);

    const TFursTestPki& pki_;
    std::unique_ptr<httplib::SSLServer> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    TFakeFursMode mode_ = TFakeFursMode::Eor;
    int delayMs_ = 0;
    std::function<void()> beforeAnswer_;
    std::vector<TFakeFursRequest> requests_;
};

} // namespace vesk::test
