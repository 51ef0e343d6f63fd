#pragma once

#include "partners/IPaymentDocuments.h"

namespace vesk {

class TDocManager;

/// The partner payments' view of the document manager.
class TDocManagerPaymentDocuments final : public IPaymentDocuments {
public:
    /// `documents` is not owned and must outlive the adapter.
    explicit TDocManagerPaymentDocuments(TDocManager& documents)
        : documents_(documents) {}

    [[nodiscard]] std::unique_ptr<TDocument> Load(int headerId) override;
    [[nodiscard]] std::unique_ptr<TDocument> LoadHeader(int headerId) override;
    [[nodiscard]] std::vector<std::string> GetPaymentModeParams(int modeId) override;
    [[nodiscard]] bool Lock(int headerId) override;

private:
    TDocManager& documents_;
};

} // namespace vesk
