#pragma once

// The gateway to signing, the protective mark and the transport to the tax authority. One
// method per operation the fiscal client uses; all the work happens in this process.
// Unlike a library loaded per call, the gateway keeps test mode, time-out and export
// folder for every operation that follows, so a test invoice cannot drift to production.

#include "config/TTaxPosSettings.h"

#include <string>

namespace vesk {

enum class TSignLibrary { libCert = 0, libEracun = 1, libDavBlag = 2, libETurizem = 3 };

class TSignManager {
public:
    /// Test mode and time-out start from `settings` (UseTest, TimeOut).
    explicit TSignManager(TTaxPosSettings settings);

    /// New certificate, address and premises settings; mode, time-out and folder are kept.
    void SetSettings(const TTaxPosSettings& settings);

    void ToggleTestMode(TSignLibrary library, bool test);
    void SetTimeout(unsigned timeoutMs);
    /// Where the last signed request and answer are left for inspection; empty: nowhere.
    void SetExportDir(const std::string& exportDir);
    [[nodiscard]] bool TestMode() const { return testMode_; }
    [[nodiscard]] unsigned Timeout() const { return timeoutMs_; }
    [[nodiscard]] const std::string& Url() const;
    /// The EOR of the last invoice answer whose signature did not verify; empty otherwise.
    [[nodiscard]] const std::string& LastUnverifiedEor() const { return lastUnverifiedEor_; }

    /// "OK" in `result` when the service echoed our text, otherwise a readable error.
    /// False only when the operation itself failed unexpectedly.
    [[nodiscard]] bool SendDavBlagEcho(const std::string& certSerial, std::string& result);
    /// The certificate's end of validity as "dd.mm.yyyy hh:mm:ss" (UTC); empty when the
    /// certificate cannot be read.
    [[nodiscard]] bool CheckExpire(const std::string& certSerial, std::string& result);
    /// Fills the protective mark into the invoice request, signs the element `signUri`
    /// ("data" when empty), sends it and reads the answer. `zoi` is set whenever the request
    /// could be signed; `eor` only on a confirmed registration; `napake` empty on success.
    [[nodiscard]] bool SignDavBlag(const std::string& xml, const std::string& certSerial,
                                   std::string& napake, std::string& eor, std::string& zoi,
                                   const std::string& signUri = "data");
    /// As SignDavBlag for an invoice-book request (which carries no protective mark).
    [[nodiscard]] bool SignDavBlagVkr(const std::string& xml, const std::string& certSerial,
                                      std::string& napake, std::string& eor, std::string& zoi,
                                      const std::string& signUri = "data");
    /// Tourist-authority reports are not available here: `result` says so, false returned.
    [[nodiscard]] bool ETurizemSendDaily(const std::string& xml, const std::string& userName,
                                         std::string& result, const std::string& certSerial,
                                         const std::string& password);
    [[nodiscard]] bool ETurizemSendMonthly(const std::string& xml, const std::string& userName,
                                           std::string& result, const std::string& certSerial,
                                           const std::string& password);

private:
    [[nodiscard]] bool Send(const char* operation, bool salesBook, const std::string& xml,
                            const std::string& certSerial, std::string& napake, std::string& eor,
                            std::string& zoi, const std::string& signUri);
    void Export(const std::string& name, const std::string& text) const;

    TTaxPosSettings settings_;
    bool testMode_;
    unsigned timeoutMs_;
    std::string exportDir_;
    std::string lastUnverifiedEor_;
};

} // namespace vesk
