#pragma once

// The till's client of the tax authority's fiscal verification service: checks the data the
// service requires, numbers the invoice in the authority's scheme, builds the requests and
// hands them to the signing gateway. Works on plain values; mapping a document onto
// TFursInvoice and storing the result back belong to the document side.

#include "config/TTaxPosSettings.h"
#include "fiscal/TFursInvoice.h"
#include "fiscal/TSignManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class TDavBlag {
public:
    /// Next value of the tax counter of a premises and device; below 1 when none is available.
    using TTaxCounter =
        std::function<std::int64_t(const std::string& premises, const std::string& device)>;

    explicit TDavBlag(TTaxPosSettings settings);

    /// New fiscal settings (e.g. received from the back office); the gateway gets them too.
    void SetSettings(const TTaxPosSettings& settings);
    [[nodiscard]] const TTaxPosSettings& Settings() const { return settings_; }
    /// The program's temporary folder, handed to the gateway as its export folder.
    void SetTempFolder(const std::string& folder) { tempFolder_ = folder; }
    /// Time and message ids come through here so tests can pin them.
    void SetClock(std::function<TFursDateTime()> clock) { clock_ = std::move(clock); }
    void SetMessageIdSource(std::function<std::string()> source) {
        messageIds_ = std::move(source);
    }
    void SetTaxCounter(TTaxCounter counter) { taxCounter_ = std::move(counter); }
    [[nodiscard]] TSignManager& SignManager() { return *signManager_; }

    /// A new GUID as 8-4-4-4-12 upper-case hexadecimal digits without braces.
    [[nodiscard]] static std::string CreateMsgId();
    /// The local time now.
    [[nodiscard]] static TFursDateTime Now();

    /// Sets premises, device, number and numbering structure of `invoice` from its FursId
    /// and the numbering mode, and the FursId from them. False when the internal counter
    /// gives no number.
    [[nodiscard]] bool AssignNumber(TFursInvoice& invoice) const;

    /// The texts of the failed checks, in their documented order; empty when all pass.
    [[nodiscard]] std::vector<std::string> Check(bool checkDoc, bool checkPlace,
                                                 const TFursInvoice* doc) const;

    /// Online registration of `invoice` (numbered here). The result carries what the
    /// document stores: FursId and ZOI once a request was signed, EOR on success, the
    /// warnings and errors otherwise.
    [[nodiscard]] TFursResult SendDavBlagRacun(TFursInvoice& invoice, bool subsequentSubmit);
    /// Registration of an invoice written in the paper invoice book. EOR is "-" only when
    /// the service confirmed it.
    [[nodiscard]] TFursResult SendDavBlagVkr(TFursInvoice& invoice, const TSalesBook& book,
                                             bool subsequentSubmit);
    /// The service's echo; "OK" in `result` means it is reachable. False when it is not.
    [[nodiscard]] bool SendDavBlagEcho(std::string& result);
    /// The signing certificate's end of validity (UTC); nullopt when it cannot be read.
    [[nodiscard]] std::optional<TFursDateTime> CheckExpire();

    /// The 60-digit code printed on the receipt: the ZOI in decimal padded to 39 digits, the
    /// tax number, yymmddhhmmss and a control digit (sum of the digits modulo 10). Empty
    /// for an empty ZOI.
    [[nodiscard]] static std::string
    ReceiptCode(const std::string& zoi, const std::string& taxNumber, const TFursDateTime& issued);

private:
    void PrepareGateway(bool withTimeout);
    [[nodiscard]] TFursDateTime Clock() const { return clock_ ? clock_() : Now(); }
    [[nodiscard]] std::string MessageId() const {
        return messageIds_ ? messageIds_() : CreateMsgId();
    }

    TTaxPosSettings settings_;
    std::unique_ptr<TSignManager> signManager_;
    std::string tempFolder_;
    std::function<TFursDateTime()> clock_;
    std::function<std::string()> messageIds_;
    TTaxCounter taxCounter_;
};

} // namespace vesk
