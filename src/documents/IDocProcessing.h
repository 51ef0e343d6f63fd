#pragma once

namespace vesk {

class TDocument;

/// The stages the processing pipeline runs around a document save. The default does
/// nothing and lets the save go on; the pipeline overrides what it needs. The first three
/// run inside the save's transaction, so a false result rolls the whole save back;
/// `PostProcessing` runs after the commit and can only add warnings.
class IDocProcessing {
public:
    virtual ~IDocProcessing() = default;

    [[nodiscard]] virtual bool PreProcessing(TDocument& /*document*/) { return true; }
    [[nodiscard]] virtual bool StockProcessing(TDocument& /*document*/) { return true; }
    [[nodiscard]] virtual bool ExtraProcessing(TDocument& /*document*/) { return true; }
    [[nodiscard]] virtual bool PostProcessing(TDocument& /*document*/, bool /*rebuild*/,
                                              bool /*wasNew*/) {
        return true;
    }
    /// An inventory result replaces all stocks (consignment stocks with `konsig`).
    [[nodiscard]] virtual bool ClearAllStocks(bool /*konsig*/) { return true; }
    /// Invalidates the stock of the products of a document that is being deleted.
    [[nodiscard]] virtual bool InvalidateStocks(const TDocument& /*document*/) { return true; }
    /// A saved bill of materials goes to the satellite databases.
    virtual void CopyBillOfMaterials(int /*headerId*/) {}
};

} // namespace vesk
