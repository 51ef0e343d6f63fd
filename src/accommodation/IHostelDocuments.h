#pragma once

#include "documents/TDocItemProduct.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// One row of a document template: which product a billed stay adds and how much.
struct THostelTemplateRow {
    int ProductId = 0;
    std::string Params; ///< comma-separated keywords, some as NAME=value
    std::string Qty;    ///< a number or a placeholder such as "[DAYS]"
    std::string Factor;
};

/// A document linked to a booking ("HOSTEL:" and its id).
struct THostelLinkedDocument {
    int HeaderId = 0;
    std::string DocumentNumber; ///< year-type-number
    bool Registered = false;    ///< registered with the tax authority (it has a FURS id)
};

/// What the booking rules ask of the document subsystem.
class IHostelDocuments {
public:
    virtual ~IHostelDocuments() = default;
    /// The rows of the template with that tag, in order; empty when none or on failure.
    [[nodiscard]] virtual std::vector<THostelTemplateRow>
    GetDocTemplate(const std::string& tag) = 0;
    /// The product as a document line takes it; none when missing.
    [[nodiscard]] virtual std::optional<TDocItemProduct> LoadProduct(int productId) = 0;
    /// The documents whose link equals the text.
    [[nodiscard]] virtual std::vector<THostelLinkedDocument>
    LinkedDocuments(const std::string& link) = 0;
};

} // namespace vesk
