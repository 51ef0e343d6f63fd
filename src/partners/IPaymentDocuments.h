#pragma once

#include "documents/TDocument.h"

#include <memory>
#include <string>
#include <vector>

namespace vesk {

/// What the partner payments need of the documents: the document a payment settles, its
/// payment modes' words and the lock of a settled reminder. The document manager answers
/// through `TDocManagerPaymentDocuments`.
class IPaymentDocuments {
public:
    virtual ~IPaymentDocuments() = default;
    /// The document with its items and parameters; none when there is no such header.
    [[nodiscard]] virtual std::unique_ptr<TDocument> Load(int headerId) = 0;
    /// The header alone (with its totals); none when there is no such header.
    [[nodiscard]] virtual std::unique_ptr<TDocument> LoadHeader(int headerId) = 0;
    /// The words of the payment mode ("CASH", "CREDIT_CARD", "TRR", ...); empty when unknown.
    [[nodiscard]] virtual std::vector<std::string> GetPaymentModeParams(int modeId) = 0;
    /// Closes the document; false when that failed.
    [[nodiscard]] virtual bool Lock(int headerId) = 0;
};

} // namespace vesk
