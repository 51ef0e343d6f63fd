#pragma once

#include "accommodation/IHostelDocuments.h"

namespace vesk {

class IDocEnvironment;
class TDocManager;

/// The document subsystem as the booking rules see it: templates, products and linked
/// bills, through the document manager and its environment (both not owned).
class THostelDocumentsAdapter final : public IHostelDocuments {
public:
    THostelDocumentsAdapter(TDocManager& documents, IDocEnvironment& environment);

    [[nodiscard]] std::vector<THostelTemplateRow> GetDocTemplate(const std::string& tag) override;
    [[nodiscard]] std::optional<TDocItemProduct> LoadProduct(int productId) override;
    [[nodiscard]] std::vector<THostelLinkedDocument>
    LinkedDocuments(const std::string& link) override;

private:
    TDocManager& documents_;
    IDocEnvironment& environment_;
};

} // namespace vesk
