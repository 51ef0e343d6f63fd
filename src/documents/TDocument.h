#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"
#include "documents/TDocAtt.h"
#include "documents/TDocItem.h"
#include "documents/TDocParam.h"
#include "documents/TDocPartner.h"
#include "documents/TDocTax.h"
#include "documents/TDocType.h"
#include "documents/TDocumentFields.h"
#include "documents/TDocumentProperties.h"

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// Id of the goods-receipt type, the one type that spreads extra costs into item prices.
inline constexpr int kGoodsReceiptTypeId = 5;

/// A document of any kind (receipt, invoice, order, goods receipt, inventory ...): header,
/// items, VAT totals per rate, parameters and attachments. What it does follows from its
/// type's flags. It knows nothing of storage; it owns its items, type, tax lists,
/// parameters and attachments.
///
/// Product, partner and user records are not held as objects here: the document keeps the
/// ids and the copied fields it computes and prints with (`Partner`, `TDocItem::Product`,
/// the user names).
class TDocument : public TDocumentFields {
public:
    TDocument() = default;
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;
    TDocument(TDocument&&) = default;
    TDocument& operator=(TDocument&&) = default;

    /// A full copy: values, type, flags and items (products and `IsNew` included).
    [[nodiscard]] std::unique_ptr<TDocument> Clone() const;
    ~TDocument() = default;

    // --- fields with side effects ------------------------------------------------------
    [[nodiscard]] int DocId() const { return docId_; }
    /// Sets the number. A document without a type numbers as type 0.
    void SetDocId(int docId) { docId_ = docId; }

    [[nodiscard]] TDateTime DateDocument() const { return dateDocument_; }
    /// Sets the document date and moves the due, delivery and payment dates forward to it
    /// when they are earlier.
    void SetDateDocument(TDateTime date);

    [[nodiscard]] const TDocType* DocType() const { return docType_.get(); }
    [[nodiscard]] TDocType* DocType() { return docType_.get(); }
    /// Replaces the type and derives the flags and the precision from its tokens (from no
    /// tokens without a type).
    void SetDocType(std::unique_ptr<TDocType> docType);
    /// The type's id, 0 without a type.
    [[nodiscard]] int DocTypeId() const { return docType_ ? docType_->Id : 0; }

    [[nodiscard]] const TDocumentProperties& Properties() const { return properties_; }
    [[nodiscard]] bool Has(TDocumentProperty property) const { return properties_.Has(property); }
    /// Derives the flags from a property text (tokens one per line) and sets the precision.
    void SetDocumentProperties(const std::string& propertyText);

    /// Negated number of decimals of the price roundings: -2, or -6 for high-precision
    /// types and documents whose extra costs were spread over the items.
    [[nodiscard]] int Precision() const { return precision_; }
    void SetPrecision(int precision) { precision_ = precision; }

    // --- computed values ---------------------------------------------------------------
    /// Business year, "-", type id padded to 2 digits, "-", number padded to 5 digits
    /// (2024-01-00042); wider values are not cut.
    [[nodiscard]] std::string DocUniqId() const;
    /// The same number for a document that is not at hand (an operator's typed number).
    [[nodiscard]] static std::string DocUniqId(const std::string& businessYear, int typeId,
                                               int number);
    [[nodiscard]] bool IsClosed() const { return Status == kDocStatusClosed; }
    [[nodiscard]] bool IsKonsig() const;
    [[nodiscard]] bool IsCalcFromTax() const { return Has(TDocumentProperty::dpCalcFromTax); }

    /// Payment references. `Call01` and `Call12` need a body of digits only; with anything
    /// else (a business year that is not numeric) there is no reference.
    [[nodiscard]] std::string Call00() const;
    [[nodiscard]] std::string Call00Pantheon() const;
    [[nodiscard]] std::optional<std::string> Call01() const;
    [[nodiscard]] std::optional<std::string> Call12() const;

    [[nodiscard]] Money AllExtraCosts() const;
    [[nodiscard]] Money AllExtraCostsNoTax() const;
    [[nodiscard]] Money DuePaymentValue() const;
    [[nodiscard]] Money DuePayment() const;
    [[nodiscard]] Money DuePaymentTax() const;
    [[nodiscard]] Money ValueInstallment() const;
    [[nodiscard]] Money ValuePurchaseMaterials() const;
    [[nodiscard]] Money ValueRetailMaterials() const;
    [[nodiscard]] Money ValueRetailServices() const;
    [[nodiscard]] Money ValueRetailWithTaxMaterials() const;
    [[nodiscard]] Money ValueRetailWithTaxServices() const;
    [[nodiscard]] Money ValueTaxMaterials() const;
    /// Per-rate sums of goods or services; a rate of 0 or below takes every rate.
    [[nodiscard]] Money GetDocBaseMaterials(double rate) const;
    [[nodiscard]] Money GetDocBaseServices(double rate) const;
    [[nodiscard]] Money GetDocTaxMaterials(double rate) const;
    [[nodiscard]] Money GetDocTaxServices(double rate) const;

    // --- totals ------------------------------------------------------------------------
    /// Recomputes item prices and sums, the costs ratio, the document totals and the VAT
    /// totals per rate. A document without items keeps its totals and tax lists.
    void RecalcDocValues();
    /// Sets the purchase and retail totals to 0.
    void ResetDocValues();
    /// Header totals of a document loaded without its items.
    void SetDocumentValues(double purchaseNoTax, double purchase, double retailNoDiscount,
                           double retail, double retailWithTax, double tax);

    /// The `Taxes` entry with exactly that rate (the last of several), else a fresh empty
    /// entry that is not part of the document.
    [[nodiscard]] TDocTax GetTax(double rate) const;
    [[nodiscard]] Money GetDocBaseValue(double rate) const;
    [[nodiscard]] double GetDocTaxValue(double rate) const;

    // --- items -------------------------------------------------------------------------
    [[nodiscard]] const std::vector<std::unique_ptr<TDocItem>>& Specification() const {
        return specification_;
    }
    [[nodiscard]] std::size_t ItemCount() const { return specification_.size(); }
    [[nodiscard]] TDocItem& Item(std::size_t index) { return *specification_.at(index); }
    [[nodiscard]] const TDocItem& Item(std::size_t index) const {
        return *specification_.at(index);
    }
    /// Replaces all items (the list is taken over).
    void SetSpecification(std::vector<std::unique_ptr<TDocItem>> items);
    /// Hands the items over to the caller and leaves the document without items (the
    /// totals stay as they are).
    [[nodiscard]] std::vector<std::unique_ptr<TDocItem>> TakeSpecification();
    /// Frees every item and resets the totals.
    void ClearSpecifications();
    /// Rounds the item's price with VAT to the document precision, appends it and numbers it
    /// with the new item count, which it returns.
    int AddSpecification(std::unique_ptr<TDocItem> item);
    /// Puts the item at the 0-based position (numbered `index`); false, list unchanged,
    /// when the position is outside 0..count.
    [[nodiscard]] bool InsertSpecification(std::size_t index, std::unique_ptr<TDocItem> item);
    /// Replaces the item at the 0-based position; false, list unchanged, when out of range.
    [[nodiscard]] bool ReplaceSpecification(std::size_t index, std::unique_ptr<TDocItem> item);
    /// Frees the item at the 0-based position; false, list unchanged, when out of range.
    [[nodiscard]] bool DeleteSpecification(std::size_t index);

    [[nodiscard]] TDocItem* FindFirstSpecification(int productId) const;
    [[nodiscard]] TDocItem* FindFirstSpecificationPrice(int productId, double priceRetail) const;
    [[nodiscard]] TDocItem* FindFirstSpecificationDiscount(int productId, double discount) const;
    /// Exact, case-sensitive; none for an empty text.
    [[nodiscard]] TDocItem* FindFirstSpecificationDesc(const std::string& description) const;
    /// The items stay owned by the document.
    [[nodiscard]] std::vector<TDocItem*> FindAllSpecifications(int productId) const;
    [[nodiscard]] std::vector<TDocItem*> GetServices() const;
    [[nodiscard]] std::vector<TDocItem*> Services() const { return GetServices(); }
    /// True when the first item is a service; only the first item is looked at.
    [[nodiscard]] bool GetDocHasServices() const;

    // --- parameters --------------------------------------------------------------------
    /// Removes a parameter of that name wherever it is, appends the new one and returns its
    /// 0-based position.
    int AddParam(const std::string& name, const std::string& value, const std::string& extra = {},
                 int index = 0, bool visible = true);
    int AddParam(const std::string& name, const char* value, const std::string& extra = {},
                 int index = 0, bool visible = true) {
        return AddParam(name, std::string(value), extra, index, visible);
    }
    /// Integers (and booleans as "1"/"0") stored as their text.
    template <std::integral T>
    int AddParam(const std::string& name, T value, const std::string& extra = {}, int index = 0,
                 bool visible = true) {
        return AddParam(name, std::to_string(value), extra, index, visible);
    }
    /// Numbers stored in their shortest exact text.
    int AddParam(const std::string& name, double value, const std::string& extra = {},
                 int index = 0, bool visible = true);
    /// 0-based position of the parameter with exactly that name, or -1.
    [[nodiscard]] int HasParam(const std::string& name) const;
    [[nodiscard]] std::string GetParam(const std::string& name) const;
    [[nodiscard]] bool RemoveParam(const std::string& name);
    void ClearParam() { Params.clear(); }

private:
    [[nodiscard]] double Round(double value) const; // round-even to the document precision
    [[nodiscard]] double ComputeCostsRatio();
    void RecalcItemPrices();
    void RecalcItemSums(bool reverseCharge);
    void SumDocumentTotals();
    void RecalcTaxTotals(bool reverseCharge);
    [[nodiscard]] bool IsReverseCharge() const { return GetParam("CLEN_76") == "1"; }
    [[nodiscard]] int InstallmentCount() const;

    int docId_ = 0;
    TDateTime dateDocument_;
    std::unique_ptr<TDocType> docType_;
    TDocumentProperties properties_;
    int precision_ = -2;
    std::vector<std::unique_ptr<TDocItem>> specification_;
};

} // namespace vesk
