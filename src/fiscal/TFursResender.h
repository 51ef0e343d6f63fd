#pragma once

// Registers the invoices that are still waiting for their EOR, and the invoice a save has just
// stored. Every registration first claims the header's row: two tills (or a till and its
// resend timer) never send one invoice twice, and a claimed invoice is skipped, not waited
// for. Plain C++ so the till can run it on its timer and veskctl from the command line.

#include "data/TDateTime.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vesk {

class TDavBlag;
class TDbConnection;
class TDocManager;
class TDocument;

/// One invoice the resender looked at.
struct TFursResendLine {
    int HeaderId = 0;
    std::string Number; ///< DocUniqId
    TDateTime Issued;
    bool Registered = false; ///< it has its EOR now
    bool Skipped = false;    ///< another till holds it, or it got its EOR meanwhile
};

struct TFursResendReport {
    std::vector<TFursResendLine> Lines;
    /// Texts for the operator about invoices still unsent after one working day.
    std::vector<std::string> Overdue;
    [[nodiscard]] int RegisteredCount() const;
    [[nodiscard]] int FailedCount() const;
};

class TFursResender {
public:
    /// None is owned; all must outlive the resender.
    TFursResender(TDbConnection& connection, TDocManager& documents, TDavBlag& davBlag);

    /// "Now" for the age of unsent invoices; the machine's clock unless a test pins it.
    void SetClock(std::function<TDateTime()> clock) { clock_ = std::move(clock); }

    /// How often, and after how long a wait (times the attempt), the answer of the service
    /// is written again when the transaction that held it was lost.
    void SetAnswerRetries(int retries, int waitMs) {
        answerRetries_ = retries;
        answerRetryWaitMs_ = waitMs;
    }

    /// Whether fiscal verification is switched on in the settings.
    [[nodiscard]] bool Active() const;

    /// Marks a fiscal invoice that has no number yet with this premises and device, before
    /// its save writes it: when its number cannot be reserved after the commit (the database
    /// is away at that moment), this till's resender still knows the invoice is its own.
    void StampDevice(TDocument& document) const;

    /// Registers a document the save has just committed, holding its row while the service
    /// is asked. False when it was not sent (another till is registering it, it is already
    /// registered, or the row could not be claimed); the outcome is on the document.
    [[nodiscard]] bool RegisterSaved(TDocument& document);

    /// Told before each invoice is sent: its position (from 1) and how many there are.
    using TProgress = std::function<void(int current, int total)>;

    /// Registers, oldest first and as subsequent submissions, the invoices of this premises
    /// and device that have no EOR: those carrying its fiscal number and those it issued
    /// whose number was never reserved (they get one now); with `all` those of every device.
    /// Logs what it did.
    [[nodiscard]] TFursResendReport Resend(bool all, const TProgress& progress = {});
    /// The invoices Resend would send, oldest first; empty when none or on a failed read
    /// (logged).
    [[nodiscard]] std::vector<TFursResendLine> Unsent(bool all);

    /// Invoices of this device waiting for their EOR; -1 when they cannot be counted.
    [[nodiscard]] std::int64_t CountUnsent();

    /// The moment from which an invoice issued at `issued` counts as late: once the first
    /// working day (Monday to Friday) after the day of issue is over.
    [[nodiscard]] static TDateTime OverdueFrom(TDateTime issued);

private:
    /// Claims the row in a transaction of its own and registers the document inside it.
    [[nodiscard]] bool ClaimAndRegister(int headerId, TDocument* saved, bool subsequentSubmit,
                                        bool& skipped);
    /// Writes the answer held by `document` again after its commit was lost; true when the
    /// header has its EOR now.
    [[nodiscard]] bool StoreAnswerAgain(TDocument& document);
    [[nodiscard]] std::string Device() const;
    [[nodiscard]] std::string DevicePrefix() const;
    [[nodiscard]] TDateTime Now() const { return clock_ ? clock_() : TDateTime::Now(); }

    TDbConnection& connection_;
    TDocManager& documents_;
    TDavBlag& davBlag_;
    std::function<TDateTime()> clock_;
    int answerRetries_ = 4;
    int answerRetryWaitMs_ = 250;
};

} // namespace vesk
