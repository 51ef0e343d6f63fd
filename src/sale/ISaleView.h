#pragma once

#include "data/Money.h"
#include "sale/TSaleProduct.h"
#include "sale/TStockVerdict.h"

#include <cstddef>
#include <optional>

namespace vesk {

/// The messages of the sale rules; the screen shows each in its own words.
enum class TSaleMessage {
    ProductNotFound,     ///< "Artikel ne obstaja!"
    NotOnStock,          ///< "Artikla ni na zalogi."
    FreePriceNoDiscount, ///< "Artikel s prosto ceno ne more imeti popusta"
    ZeroQuantityAmount,  ///< a row with quantity 0 has no amount
    ZeroTotalDiscount,   ///< a document with total 0 takes no discount in money
};

/// What the sale rules ask of the screen: messages, questions and small notices. The screen
/// answers with dialogs, tests with scripted answers.
class ISaleView {
public:
    virtual ~ISaleView() = default;

    virtual void ShowMessage(TSaleMessage message) = 0;
    /// "Opomba: Artikla ni na zalogi" with the stock and consignment lines.
    virtual void ShowStockRefusal(const TStockVerdict& verdict) = 0;
    /// Whether a product not on stock is to be added as a return.
    [[nodiscard]] virtual bool ConfirmReturn() = 0;
    /// The price with VAT of a product without one; nullopt when cancelled.
    [[nodiscard]] virtual std::optional<Money> AskFreePrice() = 0;
    /// Opens the quantity dialog on a row just added (when the settings ask for it).
    virtual void AskQuantity(std::size_t row) = 0;
    /// Shows the stock of the product just added; the screen hides it after a while.
    virtual void ShowStock(const TSaleProduct& product) = 0;
};

} // namespace vesk
