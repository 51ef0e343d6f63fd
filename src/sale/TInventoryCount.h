#pragma once

#include "data/Money.h"
#include "sale/TInventoryRow.h"
#include "sale/TSaleProduct.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace vesk {

class IInventoryServices;
class TDocument;

/// The rules of the inventory counting screen: a scanned code finds a product, a count and a
/// purchase price become or update its line of the inventory document, and the document is
/// stored through the document manager as the counts are entered, so closing the screen (or
/// losing the till) never loses them.
class TInventoryCount {
public:
    /// Codes of this many characters or fewer are still being typed or scanned.
    static constexpr std::size_t kShortestLookup = 13;

    enum class TLookup {
        /// The code is too short to look up.
        NotTried,
        Found,
        NotFound,
    };

    enum class TWriteResult {
        /// No code entered: the screen returns to the code field.
        NoCode,
        /// No product was found for the code.
        NoProduct,
        /// Services are not counted.
        Service,
        Written,
    };

    struct TWriteOutcome {
        TWriteResult Result = TWriteResult::NoCode;
        /// The 0-based line written.
        std::size_t Row = 0;
        /// The document was stored after the entry.
        bool Saved = false;
    };

    /// Neither is owned; the document must outlive the count.
    TInventoryCount(TDocument& document, IInventoryServices& services);

    /// The code field's text changed. Only a code longer than 12 characters is looked up; any
    /// text that does not find a product drops the kept one, so an entry can never be booked
    /// on the product of an earlier scan.
    TLookup SetCode(std::string_view code);
    [[nodiscard]] const std::string& Code() const { return code_; }
    /// The product of the current code, when one was found.
    [[nodiscard]] const std::optional<TSaleProduct>& KeptProduct() const { return kept_; }
    /// What "Popis" shows for the kept product: its counted quantity when the document holds
    /// a line for it, otherwise its stock; 0 without a product.
    [[nodiscard]] double ShownQuantity() const;
    /// What "Cena" shows: the counted line's purchase price without tax, otherwise the
    /// product's; 0 without a product.
    [[nodiscard]] Money ShownPrice() const;

    /// "Vpiši": the count `quantity` at the purchase price without tax `price` into the line
    /// of the kept product (appended when there is none), marked changed, then the document
    /// is stored.
    TWriteOutcome Write(double quantity, Money price);

    /// Stores the document when it holds entries not yet stored; true when nothing is left
    /// unstored.
    [[nodiscard]] bool Save();
    [[nodiscard]] bool HasUnsavedEntries() const { return unsaved_; }

    [[nodiscard]] std::vector<TInventoryRow> Rows() const;
    [[nodiscard]] std::size_t RowCount() const;

    /// `net` × (1 + `taxRate` ÷ 100) to four decimals, ties to even, in exact arithmetic.
    [[nodiscard]] static Money PriceWithTax(Money net, double taxRate);

private:
    [[nodiscard]] std::optional<std::size_t> RowOf(int productId) const;
    void MarkChanged(std::size_t row);

    TDocument& document_;
    IInventoryServices& services_;
    std::string code_;
    std::optional<TSaleProduct> kept_;
    std::vector<bool> changed_;
    bool unsaved_ = false;
};

} // namespace vesk
