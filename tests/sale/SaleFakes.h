#pragma once

// A small catalogue behind the sale screen's service interface and a view that answers the
// rules' questions from a script, so the rules run without a database or a screen.

#include "documents/TDocType.h"
#include "documents/TDocument.h"
#include "sale/ISaleServices.h"
#include "sale/ISaleView.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vesk::test {

/// A product with the catalogue price with VAT rounded as the stock item derives it.
inline TSaleProduct MakeProduct(int id, const std::string& name, double priceRetail, double tax,
                                double stock, const std::string& ean = {}) {
    TSaleProduct product;
    product.Id = id;
    product.Name = name;
    // Without an explicit EAN the code is "383" followed by 1000000000 + id. For example, id 7
    // gives "3831000000007".
    product.EAN = ean.empty() ? "383" + std::to_string(1000000000 + id) : ean;
    product.EM = "kos";
    product.PriceRetail = Money::FromDouble(priceRetail, RoundingMode::TiesToEven);
    // The price with VAT is derived from the already rounded net price. For example, 1.00 at a tax
    // of 22 gives 1.00 × 1.22 = 1.22, rounded ties to even.
    product.PriceRetailWithTax = Money::FromDouble(
        product.PriceRetail.ToDouble() * (1.0 + tax / 100.0), RoundingMode::TiesToEven);
    product.Tax = tax;
    product.TaxIn = tax;
    product.Stock = stock;
    return product;
}

inline std::unique_ptr<TDocument> MakeDocument(const std::string& properties = {}) {
    auto document = std::make_unique<TDocument>();
    auto type = std::make_unique<TDocType>();
    type->Id = 1;
    // The document type always has id 1 and carries the given properties string, which is empty by
    // default.
    type->SetStoredProperties(properties);
    document->SetDocType(std::move(type));
    return document;
}

class TFakeSaleServices : public ISaleServices {
public:
    // Adding a product with an existing id replaces the earlier one.
    void Add(const TSaleProduct& product) { products_[product.Id] = product; }
    // Uses map::at, so an unknown id throws std::out_of_range. It returns a reference so a test
    // can change a stored product in place.
    TSaleProduct& Product(int id) { return products_.at(id); }

    std::optional<TSaleProduct> ProductById(int id) override {
        // Reads counts every lookup by id, EAN or supplier code, including misses.
        ++Reads;
        const auto found = products_.find(id);
        return found == products_.end() ? std::nullopt : std::optional(found->second);
    }
    std::optional<TSaleProduct> ProductByEan(std::string_view code) override {
        ++Reads;
        // A linear scan in id order, so with duplicate EANs the lowest id wins.
        for (const auto& [id, product] : products_) {
            if (product.EAN == code) {
                return product;
            }
        }
        return std::nullopt;
    }
    std::optional<TSaleProduct> ProductBySupplierCode(std::string_view code) override {
        ++Reads;
        for (const auto& [id, product] : products_) {
            if (product.SupplierCode == code) {
                return product;
            }
        }
        return std::nullopt;
    }
    std::int64_t ProductCount() override { return static_cast<std::int64_t>(products_.size()); }
    std::vector<TProductListRow> Products(const TProductListQuery&) override { return {}; }
    std::vector<TProductCategory> Categories(int) override { return {}; }
    std::vector<TProductCategory> AllCategories() override { return {}; }
    int ParentCategory(int) override { return 0; }
    // Each new document is built from whatever NewProperties holds at the moment of the call.
    std::unique_ptr<TDocument> NewDocument() override { return MakeDocument(NewProperties); }
    bool ShowOnDisplay(const TDisplayLines& lines) override {
        Display.push_back(lines);
        return true;
    }
    bool StoreBillTemplate(const std::string&) override { return true; }
    bool StoreSearchTemplate(const std::string&) override { return true; }
    bool StoreSearchStockOnly(bool) override { return true; }
    bool StoreDirectSearchSize(int size) override {
        DirectSearchSize = size;
        return true;
    }
    int DirectSearchSize = 0;

    std::string NewProperties;
    std::vector<TDisplayLines> Display;
    int Reads = 0;

private:
    std::map<int, TSaleProduct> products_;
};

class TScriptedSaleView : public ISaleView {
public:
    void ShowMessage(TSaleMessage message) override { Messages.push_back(message); }
    void ShowStockRefusal(const TStockVerdict& verdict) override { Refusals.push_back(verdict); }
    bool ConfirmReturn() override {
        ++ReturnQuestions;
        // Answers every return question the same way, from AnswerReturn, and counts how often it
        // was asked.
        return AnswerReturn;
    }
    std::optional<Money> AskFreePrice() override {
        ++PriceQuestions;
        // FreePrice starts empty, so unless a test sets it, the price question comes back without
        // a price.
        return FreePrice;
    }
    void AskQuantity(std::size_t row) override { QuantityRows.push_back(row); }
    void ShowStock(const TSaleProduct& product) override { StockShown.push_back(product.Id); }

    bool AnswerReturn = false;
    std::optional<Money> FreePrice;
    std::vector<TSaleMessage> Messages;
    std::vector<TStockVerdict> Refusals;
    std::vector<std::size_t> QuantityRows;
    std::vector<int> StockShown;
    int ReturnQuestions = 0;
    int PriceQuestions = 0;
};

} // namespace vesk::test
