#pragma once

#include "sale/IDocListServices.h"
#include "sale/TPosRights.h"

#include <cstddef>
#include <vector>

namespace vesk {

class IDocListPrompts;

/// The rules of the issued documents ("Današnji dokumenti"): today's receipts of the
/// operator, whose customer or payment mode may be corrected, that may be printed again or
/// cancelled. What may be done is asked of `TPosRights` in every action, not only when the
/// tiles are enabled. A row whose document can no longer be loaded is skipped silently.
class TIssuedDocuments {
public:
    /// None is owned; all must outlive the list.
    TIssuedDocuments(IDocListServices& services, IDocListPrompts& prompts,
                     const TPosRights& rights);
    // The rights are held by reference: a temporary would be gone before the first question.
    TIssuedDocuments(IDocListServices&, IDocListPrompts&, TPosRights&&) = delete;

    void Read();
    [[nodiscard]] const std::vector<TIssuedDocRow>& Rows() const { return rows_; }

    // What the tiles may do now.
    [[nodiscard]] bool CanCorrect() const { return !rows_.empty(); }
    [[nodiscard]] bool CanReprint() const;
    [[nodiscard]] bool CanStorno() const;

    /// "Popravi / kupca": the chosen partner (the default one when confirmed without one)
    /// becomes the document's partner and the header is saved. Cancelling the partner entry
    /// changes nothing. True when the header was saved.
    bool CorrectCustomer(std::size_t row);
    /// "Popravi / način plačila": one of the document's payments gets another mode. No
    /// payments: nothing; one: taken; more: the operator picks. True when a payment was
    /// saved with a new mode.
    bool CorrectPayment(std::size_t row);
    /// "Ponovno / natisni dok.": prints the document again (or edits its template).
    bool Reprint(std::size_t row, bool design);
    /// "Storno / dokumenta": after "Da" the document is cancelled and the cancelling
    /// document printed. True when it was cancelled.
    bool Storno(std::size_t row);

private:
    [[nodiscard]] int IdOf(std::size_t row) const;

    IDocListServices& services_;
    IDocListPrompts& prompts_;
    const TPosRights& rights_;
    std::vector<TIssuedDocRow> rows_;
};

} // namespace vesk
