#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vesk {

class TDocument;

/// An order ticket for the kitchen or the bar: the copy of the order it prints and where.
struct TOrderTicket {
    std::string Printer;
    std::unique_ptr<TDocument> Document;
};

/// Splits an order into the tickets its printers get. Items whose product type carries
/// "PRINT_SEC" (drinks, say) go to the second printer, the rest to the first; a product with
/// a bill of materials sends its "PRINT_SEC" components to the second printer as well.
class TOrderTickets {
public:
    struct TRules {
        /// `PosPrinterOrder`; no tickets without it.
        std::string Printer;
        /// `PosPrinterOrder2`; the first printer when empty.
        std::string SecondPrinter;
        /// `WorkDocOnlyDiff`: only the items added since the order was opened.
        bool OnlyNewItems = false;
    };
    /// Loads a bill of materials (a document) by its id; null when there is none.
    using TBomLoader = std::function<std::unique_ptr<TDocument>(int bomId)>;

    /// The tickets to print, empty ones left out. An order type with "no print" prints none.
    [[nodiscard]] static std::vector<TOrderTicket>
    Split(const TDocument& order, const TRules& rules, const TBomLoader& loadBom);
    /// True when the product type parameters hold "PRINT_SEC".
    [[nodiscard]] static bool IsSecondPrinterItem(const std::string& typeParams);
};

} // namespace vesk
