#pragma once

#include "sale/IDocListServices.h"
#include "sale/TPosRights.h"

#include <memory>
#include <string>

namespace vesk {

class IDocListPrompts;
class TDocument;

/// The sale screen's actions on an issued receipt the operator types by its number
/// ("Storno dokumenta", "Ponovni izpis", "Popravi račun"). The number dialog shows
/// `Prefix()` before the input; what may be done is asked of `TPosRights`.
class TReceiptByNumber {
public:
    /// None is owned; all must outlive this. `receiptTypeId` is `DefaultDocTypeId`.
    TReceiptByNumber(IDocListServices& services, IDocListPrompts& prompts, const TPosRights& rights,
                     int receiptTypeId);
    // The rights are held by reference: a temporary would be gone before the first question.
    TReceiptByNumber(IDocListServices&, IDocListPrompts&, TPosRights&&, int) = delete;

    /// The business year, "-", the receipt type padded to 2 digits and "-".
    [[nodiscard]] std::string Prefix();
    /// After "Da" the receipt is cancelled and the cancelling document printed; a number
    /// that matches none is named to the operator. True when cancelled.
    bool Storno(int number);
    /// Prints the receipt again (or edits its template); a number that matches none does
    /// nothing. True when printed.
    bool Reprint(int number, bool design);
    /// The receipt to correct on the sale screen; none when there is none, it is locked
    /// ("Dokument je zaklenjen") or registered with the tax authority (the operator is told
    /// to cancel it instead).
    [[nodiscard]] std::unique_ptr<TDocument> OpenForEditing(int number);
    /// "Popravi zadnji račun": the last receipt issued on this till (`headerId`) to correct,
    /// after the operator confirmed; none when declined, gone ("Dokument ne obstaja"),
    /// locked ("Dokument je zaklenjen"), registered with the tax authority or of a type that
    /// may not be edited.
    [[nodiscard]] std::unique_ptr<TDocument> OpenLastForEditing(int headerId);

private:
    [[nodiscard]] int Year();
    /// True (and the operator told so) when `document` is locked or holds its EOR.
    [[nodiscard]] bool RefuseEditing(const TDocument& document);

    IDocListServices& services_;
    IDocListPrompts& prompts_;
    const TPosRights& rights_;
    int receiptTypeId_;
};

} // namespace vesk
