/*
 * Carries out storno, reprint and correction of an issued receipt, picked by its number or as the
 * last one issued. Each action first asks TPosRights, then loads the document through the services
 * in the business year read afresh on each call, and only then talks to the operator. Both
 * correction paths share one refusal check for locked and tax-registered documents. Nothing is
 * kept between calls.
 */
#include "sale/TReceiptByNumber.h"

#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "sale/IDocListPrompts.h"

namespace vesk {

TReceiptByNumber::TReceiptByNumber(IDocListServices& services, IDocListPrompts& prompts,
                                   const TPosRights& rights, int receiptTypeId)
    : services_(services)
    , prompts_(prompts)
    , rights_(rights)
    , receiptTypeId_(receiptTypeId) {}

int TReceiptByNumber::Year() {
    return services_.BusinessYear();
}

std::string TReceiptByNumber::Prefix() {
    // The number of receipt 0 without its digits: the same padding as every document number.
    const std::string whole = TDocument::DocUniqId(std::to_string(Year()), receiptTypeId_, 0);
    // Cutting after the last '-' keeps everything before the digits. With no '-' at all, rfind
    // gives npos and npos + 1 is 0, so the result is empty.
    return whole.substr(0, whole.rfind('-') + 1);
}

bool TReceiptByNumber::Storno(int number) {
    // A refused right returns at once, before any lookup or question.
    if (!rights_.May(TPosRight::Storno))
        return false;
    const int year = Year();
    auto header = services_.LoadByNumber(year, receiptTypeId_, number, true);
    if (!header) {
        // Built as a document number: a typed number never becomes a format.
        prompts_.Message("VeskPOS ni našel dokumenta "
                         + TDocument::DocUniqId(std::to_string(year), receiptTypeId_, number));
        return false;
    }
    if (!prompts_.Confirm("Želiš stornirati dokument " + header->DocUniqId() + "?"))
        return false;
    services_.LogEvent(10, "Uporabnik je potrdil storniranje dokumenta", 2);
    const int cancelling = services_.Storno(header->Uniq);
    // The services return the cancelling document's id; 0 or less means the storno did not happen.
    if (cancelling <= 0) {
        LogMessage(TLogLevel::Error,
                   "(Storno) Document " + header->DocUniqId() + " was not cancelled");
        return false;
    }
    // A failed print is only logged. The receipt is already cancelled, so true is still returned.
    if (auto document = services_.LoadDocument(cancelling);
        document && !services_.Print(*document, false))
        LogMessage(TLogLevel::Error, "(Storno) The cancelling document was not printed");
    return true;
}

bool TReceiptByNumber::Reprint(int number, bool design) {
    if (!rights_.May(TPosRight::Reprint))
        return false;
    auto document = services_.LoadByNumber(Year(), receiptTypeId_, number, false);
    if (!document)
        return false;
    return services_.Print(*document, design);
}

std::unique_ptr<TDocument> TReceiptByNumber::OpenForEditing(int number) {
    if (!rights_.May(TPosRight::EditByNumber))
        return nullptr;
    auto document = services_.LoadByNumber(Year(), receiptTypeId_, number, false);
    if (!document)
        return nullptr;
    if (RefuseEditing(*document))
        return nullptr;
    return document;
}

bool TReceiptByNumber::RefuseEditing(const TDocument& document) {
    // The lock is checked first, so a locked registered invoice gets only the lock message.
    if (document.Status == kDocStatusClosed) {
        prompts_.Message("Dokument je zaklenjen");
        return true;
    }
    if (!TDocManager::IsRegisteredInvoice(document))
        return false;
    LogMessage(TLogLevel::Warning, "(EditReceipt) Document " + document.DocUniqId()
                                       + " has its EOR and may not be edited");
    prompts_.Message(TDocManager::kRegisteredInvoiceText);
    return true;
}

std::unique_ptr<TDocument> TReceiptByNumber::OpenLastForEditing(int headerId) {
    // An id of 0 or less means no receipt was issued here, and the operator is not asked.
    if (headerId <= 0 || !prompts_.Confirm("Želiš popraviti zadnji izdani račun?"))
        return nullptr;
    auto document = services_.LoadDocument(headerId);
    // A loaded document with Uniq 0 or less is treated as absent too.
    if (!document || document->Uniq <= 0) {
        prompts_.Message("Dokument ne obstaja");
        return nullptr;
    }
    if (RefuseEditing(*document))
        return nullptr;
    // The type may have been closed for editing since the receipt was issued.
    if (const TDocType* type = document->DocType();
        type && type->PropertyText().find("NO_EDIT") != std::string::npos) {
        // Unlike the other refusals, the operator gets no message here; only the log records it.
        LogMessage(TLogLevel::Warning,
                   "(EditLast) Document " + document->DocUniqId() + " may not be edited");
        return nullptr;
    }
    return document;
}

} // namespace vesk
