#pragma once

#include "documents/IDocXmlCatalogue.h"

namespace vesk {

class TPartnerManager;
class TStockManager;

/// Products and partners for the document XML form, from the stock and partner managers.
class TDocXmlCatalogue final : public IDocXmlCatalogue {
public:
    /// Neither manager is owned; both must outlive the catalogue.
    TDocXmlCatalogue(TStockManager& stock, TPartnerManager& partners);

    [[nodiscard]] std::optional<TDocXmlProduct> Product(int productId) override;
    [[nodiscard]] std::optional<TDocXmlProduct> ProductByEan(const std::string& ean) override;
    [[nodiscard]] std::optional<TDocXmlPartner> Partner(int partnerId) override;

private:
    TStockManager& stock_;
    TPartnerManager& partners_;
};

} // namespace vesk
