#pragma once

#include <functional>
#include <optional>
#include <string>

namespace vesk {

/// The fiscal settings and certificate as the status report shows them.
struct TFiscalStatus {
    bool Active = false;
    bool TestEnvironment = false;
    std::string Premises;
    std::string Device;
    std::string CertificateSerial;
    /// "dd.mm.yyyy hh:nn:ss"; none when it cannot be read.
    std::optional<std::string> CertificateExpiry;
};

/// How a call for remote help ended.
enum class TRemoteHelpOutcome {
    Started,
    NotConfigured,
    ChecksumMismatch,
    NotAvailable,
    NotStarted,
};

/// What the sale screen's status actions may ask of the till: the fiscal service, the
/// invoices still waiting for their EOR, the invoice-book mode, log-off and remote help.
class ISaleStatusServices {
public:
    /// Called before each invoice is sent: its position (from 1) and how many there are.
    using TProgress = std::function<void(int current, int total)>;

    virtual ~ISaleStatusServices() = default;

    /// Fiscal verification is switched on.
    [[nodiscard]] virtual bool FiscalActive() = 0;
    /// The service's echo; true with "OK" in `answer` when it works.
    [[nodiscard]] virtual bool Echo(std::string& answer) = 0;
    [[nodiscard]] virtual TFiscalStatus FiscalStatus() = 0;

    /// Invoices with a tax report and no EOR (entered after 1 January 2016); -1 when they
    /// cannot be counted.
    [[nodiscard]] virtual int CountUnconfirmed() = 0;
    /// Sends them, oldest first; how many got their EOR.
    virtual int SendUnconfirmed(const TProgress& progress) = 0;

    /// Invoices are written in the paper invoice book.
    [[nodiscard]] virtual bool BookMode() = 0;
    /// Switches the mode and stores it in the workstation settings; false when not stored.
    virtual bool SetBookMode(bool book) = 0;

    /// The counters must be entered before logging off (`USE_POS_COUNTERS`).
    [[nodiscard]] virtual bool CountersOnLogOff() = 0;
    /// Records the log-off in the event log and blanks the customer display.
    virtual void LoggedOff() = 0;

    [[nodiscard]] virtual TRemoteHelpOutcome StartRemoteHelp() = 0;
};

} // namespace vesk
