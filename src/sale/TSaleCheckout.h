#pragma once

#include "sale/TCheckoutSettings.h"

#include <string>
#include <vector>

namespace vesk {

class ICheckoutPrompts;
class ICheckoutServices;
class TDocument;

/// How finishing a sale ended.
struct TCheckoutResult {
    /// The saved document's id; 0 when nothing was saved.
    int Uniq = 0;
    /// The operator cancelled a question: nothing was saved, the sale stays on the screen.
    bool Cancelled = false;
    /// Why the document was not saved; shown to the operator, the sale stays on the screen.
    std::vector<std::string> Errors;
    /// The document was saved but something after the save failed (payments, printing);
    /// shown to the operator, the sale is done.
    std::vector<std::string> Warnings;
    /// Saved without the tax authority's confirmation: "Pozor! Račun ni bil potrjen na FURS!"
    bool FiscalWarning = false;

    [[nodiscard]] bool Saved() const { return Uniq > 0 && Errors.empty(); }
};

/// Finishing a sale: the payments, the save through the document manager (stock, processing
/// and the tax authority), the partner payments, the receipt or the order tickets, the
/// customer display and the stay a bill closes. A document is saved at most once per call,
/// and nothing is paid, printed or shown for a document that was not saved.
class TSaleCheckout {
public:
    /// None is owned; all must outlive the checkout.
    TSaleCheckout(ICheckoutServices& services, ICheckoutPrompts& prompts,
                  const TCheckoutSettings& settings);

    /// Saves `document` (built from the sale screen) with its payments; prints when
    /// `print`. `rewrite` overwrites a stored document of the same id.
    [[nodiscard]] TCheckoutResult Finish(TDocument& document, bool print, bool rewrite = true);
    /// The new lines of an order remember when and by whom they were added.
    void StampNewOrderItems(TDocument& document);

private:
    void OfferLowerTax(TDocument& document);
    [[nodiscard]] bool ChooseBillingPartner(TDocument& document);
    void AfterSave(TDocument& document, bool print, TCheckoutResult& result);
    void Print(TDocument& document);

    ICheckoutServices& services_;
    ICheckoutPrompts& prompts_;
    const TCheckoutSettings& settings_;
};

} // namespace vesk
