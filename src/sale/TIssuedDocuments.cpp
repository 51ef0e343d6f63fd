/*
 * Carries out the actions of the issued documents list on a row index. Each action turns the row
 * into its document id, loads what it needs through the list services, asks the operator through
 * the prompts, and then saves or prints. Reprint and storno check the rights again themselves. A
 * storno re-reads the list.
 */
#include "sale/TIssuedDocuments.h"

#include "data/TMoneyFormatter.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/IDocListPrompts.h"

#include <algorithm>

namespace vesk {
namespace {

/// Event 10 of the business log, as the back office reads it.
constexpr int kStornoEvent = 10;
constexpr int kStornoEventType = 2;

// Replaces only the first occurrence of `marker`; text without the marker comes back unchanged.
std::string Replaced(std::string text, const std::string& marker, const std::string& value) {
    if (const auto at = text.find(marker); at != std::string::npos)
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace

TIssuedDocuments::TIssuedDocuments(IDocListServices& services, IDocListPrompts& prompts,
                                   const TPosRights& rights)
    : services_(services)
    , prompts_(prompts)
    , rights_(rights) {}

void TIssuedDocuments::Read() {
    rows_ = services_.IssuedDocuments();
}

bool TIssuedDocuments::CanReprint() const {
    return !rows_.empty() && rights_.May(TPosRight::Reprint);
}

bool TIssuedDocuments::CanStorno() const {
    return !rows_.empty() && rights_.May(TPosRight::Storno);
}

// An out-of-range row gives 0, which every action below treats as no document.
int TIssuedDocuments::IdOf(std::size_t row) const {
    return row < rows_.size() ? rows_[row].Id : 0;
}

bool TIssuedDocuments::CorrectCustomer(std::size_t row) {
    const int id = IdOf(row);
    if (id <= 0)
        return false;
    auto header = services_.LoadHeader(id);
    if (!header)
        return false;
    const auto chosen = prompts_.ChooseCustomer("Vpis kupca");
    // A cancelled partner entry must not turn a named customer into the default one.
    if (!chosen)
        return false;
    // A chosen id of 0 or less is a confirmed entry without a partner, which falls back to the
    // default partner.
    const int partnerId = *chosen > 0 ? *chosen : services_.DefaultPartnerId();
    header->Partner = services_.Partner(partnerId);
    // An id the services cannot resolve to a partner leaves the header unsaved.
    if (!header->Partner)
        return false;
    return services_.SaveHeader(*header) > 0;
}

bool TIssuedDocuments::CorrectPayment(std::size_t row) {
    const int id = IdOf(row);
    if (id <= 0)
        return false;
    const auto payments = services_.DocumentPayments(id);
    if (payments.empty())
        return false;
    // A single payment is taken without asking; a pick outside the list counts as a cancel.
    std::size_t which = 0;
    if (payments.size() > 1) {
        const auto chosen = prompts_.ChooseDocumentPayment(payments);
        if (!chosen || *chosen >= payments.size())
            return false;
        which = *chosen;
    }
    const TDocPaymentRow& payment = payments[which];
    const auto modes = services_.PaymentModes();
    // The amount goes in before the mode name, so the name, inserted last, is never searched for a
    // marker.
    const std::string current = Replaced(Replaced("Trenutno: %m, način plačila: %s", "%m",
                                                  TMoneyFormatter::ToOperator(payment.Value)),
                                         "%s", payment.Payment);
    const auto modeId = prompts_.ChoosePaymentMode(modes, payment.PaymentMode, current);
    if (!modeId)
        return false;
    // The mode is looked up among those offered, so an id that is not among them saves nothing.
    const auto mode = std::ranges::find_if(
        modes, [&](const TPayment& candidate) { return candidate.Id == *modeId; });
    if (mode == modes.end())
        return false;
    return services_.ChangePaymentMode(payment.Uniq, *mode);
}

bool TIssuedDocuments::Reprint(std::size_t row, bool design) {
    // Checked here as well as in CanReprint, so a caller that ignores the tile state still cannot
    // reprint without the right.
    if (!rights_.May(TPosRight::Reprint))
        return false;
    const int id = IdOf(row);
    auto document = id > 0 ? services_.LoadDocument(id) : nullptr;
    if (!document)
        return false;
    return services_.Print(*document, design);
}

bool TIssuedDocuments::Storno(std::size_t row) {
    if (!rights_.May(TPosRight::Storno))
        return false;
    const int id = IdOf(row);
    auto header = id > 0 ? services_.LoadHeader(id) : nullptr;
    if (!header)
        return false;
    if (!prompts_.Confirm(Replaced("Želiš stornirati dokument %s?", "%s", header->DocUniqId())))
        return false;
    // Logged only once the operator has said yes: the log is the record of a storno.
    services_.LogEvent(kStornoEvent, "Uporabnik je potrdil storniranje dokumenta",
                       kStornoEventType);
    // The services return the cancelling document's id; 0 or less means nothing was cancelled.
    const int cancelling = services_.Storno(id);
    if (cancelling <= 0) {
        LogMessage(TLogLevel::Error,
                   "(Storno) Document " + header->DocUniqId() + " was not cancelled");
        return false;
    }
    // A cancelling document that does not load or print is only logged; the storno stands and true
    // is returned.
    if (auto document = services_.LoadDocument(cancelling)) {
        if (!services_.Print(*document, false))
            LogMessage(TLogLevel::Error, "(Storno) The cancelling document was not printed");
    }
    // Re-read so the list shows the cancellation; row indices taken before this may now point at
    // other documents.
    Read();
    return true;
}

} // namespace vesk
