#pragma once

// The till's client of the tax authority's fiscal verification service: checks the data the
// service requires, numbers the invoice in the authority's scheme, builds the requests and
// hands them to the signing gateway. The value-level operations work on TFursInvoice alone;
// SendToFurs takes a saved document, registers it and stores the outcome on its header.

#include "config/TTaxPosSettings.h"
#include "documents/TDocManager.h"
#include "fiscal/TFursDocumentDAL.h"
#include "fiscal/TFursDocumentMapper.h"
#include "fiscal/TFursInvoice.h"
#include "fiscal/TSignManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vesk {

class TDbConnection;
class TDocManager;
class TTableManager;
struct TDocPartner;

class TDavBlag {
public:
    /// Next value of the tax counter of a premises and device; below 1 when none is available.
    using TTaxCounter =
        std::function<std::int64_t(const std::string& premises, const std::string& device)>;

    /// Shows the operator an error: title and text (the screens plug a dialog in here).
    using TErrorDialog = std::function<void(const std::string& title, const std::string& text)>;
    /// The invoice-book dialog: the numbers to use, nullopt when the operator cancelled.
    /// `canCancel` is false when the numbers did not come from the document.
    using TSalesBookDialog =
        std::function<std::optional<TSalesBook>(const TSalesBook& proposed, bool canCancel)>;

    /// Marks the constructor that works on the caller's settings object instead of a copy.
    struct TSharedSettings {};
    static constexpr TSharedSettings kShared{};

    /// Works on its own copy of `settings`.
    explicit TDavBlag(TTaxPosSettings settings);
    /// Works on `settings` itself (not owned; it outlives this object): the last invoice-book
    /// numbers land in the settings root, which stores them.
    TDavBlag(TTaxPosSettings& settings, TSharedSettings);
    ~TDavBlag();
    TDavBlag(TDavBlag&&) noexcept;
    TDavBlag& operator=(TDavBlag&&) noexcept;

    /// The database SendToFurs works on: header marks through its own small data access,
    /// linked documents through `documents`, the event log and the internal fiscal counter
    /// through `tables`. None is owned; all must outlive this object.
    void AttachDatabase(TDbConnection& connection, TDocManager& documents, TTableManager& tables);
    void SetErrorDialog(TErrorDialog dialog) { errorDialog_ = std::move(dialog); }
    void SetSalesBookDialog(TSalesBookDialog dialog) { salesBookDialog_ = std::move(dialog); }
    /// The tax number of an operator's login (the user manager knows it); none when unknown.
    void
    SetOperatorTaxNumber(std::function<std::optional<std::string>(const std::string&)> source) {
        operatorTaxNumber_ = std::move(source);
    }
    /// Called after the settings changed here (the last invoice-book numbers).
    void SetSettingsChanged(std::function<void()> changed) {
        settingsChanged_ = std::move(changed);
    }

    /// New fiscal settings (e.g. received from the back office); the gateway gets them too.
    void SetSettings(const TTaxPosSettings& settings);
    [[nodiscard]] const TTaxPosSettings& Settings() const { return *settings_; }
    /// The program's temporary folder, handed to the gateway as its export folder.
    void SetTempFolder(const std::string& folder) { tempFolder_ = folder; }
    /// Time and message ids come through here so tests can pin them.
    void SetClock(std::function<TFursDateTime()> clock) { clock_ = std::move(clock); }
    void SetMessageIdSource(std::function<std::string()> source) {
        messageIds_ = std::move(source);
    }
    void SetTaxCounter(TTaxCounter counter) { taxCounter_ = std::move(counter); }
    [[nodiscard]] TSignManager& SignManager() { return *signManager_; }

    /// Parameter holding the EOR of an answer whose signature did not verify.
    static constexpr const char* kUnverifiedEorParam = TDocManager::kUnverifiedEorParam;
    /// Parameter naming the premises and device ("PP1-BL1") that issued a fiscal invoice
    /// before it had its number; its number is drawn for that device, whoever sends it.
    static constexpr const char* kDeviceParam = "FURS_DEVICE";

    /// A new GUID as 8-4-4-4-12 upper-case hexadecimal digits without braces.
    [[nodiscard]] static std::string CreateMsgId();
    /// The local time now.
    [[nodiscard]] static TFursDateTime Now();

    /// The fiscal number of numbering by document number: year, type and number joined,
    /// unambiguous for types of more than one digit.
    [[nodiscard]] static std::int64_t UniqIdNumber(int year, int type, std::int64_t number);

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
    /// Registers a saved document (`Uniq` set) and stores FursId, ZOI, EOR and the fiscal
    /// parameters on it and on its header. `company` is the issuing company; null takes the
    /// partner of OWNER_ID. False only when the operator cancelled the invoice-book dialog;
    /// otherwise the outcome is on the document (EOR empty: to be sent again, warnings say
    /// why). A document that already has an EOR is refused with a warning.
    [[nodiscard]] bool SendToFurs(TDocument& document, const TDocPartner* company, int version,
                                  bool subsequentSubmit);
    /// As above with the tax numbers already known.
    [[nodiscard]] bool SendToFurs(TDocument& document, const TFursParties& parties, int version,
                                  bool subsequentSubmit);
    /// The company's and the document operator's tax numbers from the database.
    [[nodiscard]] TFursParties ResolveParties(const TDocument& document,
                                              const TDocPartner* company);
    /// Gives a saved document its fiscal number before its request is signed, committed on
    /// its own (see TFursDocumentDAL::ReserveFursId) and set as its FursId; a number it
    /// already holds is kept. Only for an online registration whose data passes the checks;
    /// Reserved is also said when there is nothing to reserve (invoice book, failing checks).
    /// Inside an open transaction only a number the document already holds is accepted.
    [[nodiscard]] TFursReserveResult ReserveNumber(TDocument& document,
                                                   const TFursParties& parties);
    /// Writes once more what the last attempt left on `document` (FursId, ZOI, EOR and the
    /// fiscal parameters), for when the transaction that held them was lost.
    [[nodiscard]] TFursStoreResult StoreOutcome(const TDocument& document);
    /// Online registration of a saved document; the outcome is stored on it.
    void SendDavBlagRacun(TDocument& document, const TFursParties& parties, bool subsequentSubmit);
    /// Registration of a saved document written in the invoice book; true on success.
    [[nodiscard]] bool SendDavBlagVkr(TDocument& document, const TFursParties& parties,
                                      bool subsequentSubmit, const TSalesBook& book);

    /// The service's echo; "OK" in `result` means it is reachable. False when it is not.
    [[nodiscard]] bool SendDavBlagEcho(std::string& result);
    /// Saved documents still waiting for their EOR; -1 when they cannot be counted (also
    /// before AttachDatabase).
    [[nodiscard]] std::int64_t CountUnsent();
    /// The signing certificate's end of validity (UTC); nullopt when it cannot be read.
    [[nodiscard]] std::optional<TFursDateTime> CheckExpire();

    /// The 60-digit code printed on the receipt: the ZOI in decimal padded to 39 digits, the
    /// tax number, yymmddhhmmss and a control digit (sum of the digits modulo 10). Empty
    /// for an empty ZOI.
    [[nodiscard]] static std::string
    ReceiptCode(const std::string& zoi, const std::string& taxNumber, const TFursDateTime& issued);

private:
    void PrepareGateway(bool withTimeout);
    [[nodiscard]] TFursInvoice MapDocument(const TDocument& document, const TFursParties& parties);
    [[nodiscard]] bool RefuseRegistered(TDocument& document);
    void StoreMarks(TDocument& document, const char* operation,
                    const std::vector<std::pair<std::string, std::string>>& params);
    void TableLog(const TDocument& document, int level, const std::string& text, int kind = 0);
    void ShowError(const std::string& title, const std::string& text) const;
    [[nodiscard]] TFursDateTime Clock() const { return clock_ ? clock_() : Now(); }
    [[nodiscard]] std::string MessageId() const {
        return messageIds_ ? messageIds_() : CreateMsgId();
    }

    std::unique_ptr<TTaxPosSettings> ownSettings_; ///< null when working on shared settings
    TTaxPosSettings* settings_;
    std::function<std::optional<std::string>(const std::string&)> operatorTaxNumber_;
    std::function<void()> settingsChanged_;
    std::unique_ptr<TSignManager> signManager_;
    std::string tempFolder_;
    std::function<TFursDateTime()> clock_;
    std::function<std::string()> messageIds_;
    TTaxCounter taxCounter_;
    TErrorDialog errorDialog_;
    TSalesBookDialog salesBookDialog_;
    TDocManager* documents_ = nullptr;
    TTableManager* tables_ = nullptr;
    std::unique_ptr<TFursDocumentDAL> dal_;
};

} // namespace vesk
