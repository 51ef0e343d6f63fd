#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"
#include "documents/TDocItemProduct.h"
#include "documents/TDocPartner.h"
#include "documents/TDocPaymentRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace vesk {

/// What the document rules need from the rest of the till: database variables and the
/// business log (table manager), VAT rates, partners, products and stock, the logged-in user,
/// partner payments and the clock. The composition root answers it with the managers that
/// own each table (`TDocEnvironment`), so the document rules run no SQL on other tables.
class IDocEnvironment {
public:
    virtual ~IDocEnvironment() = default;

    /// Empty text when the variable is missing.
    [[nodiscard]] virtual std::string GetVariable(const std::string& name) = 0;
    /// As `GetVariable`, but none when the variable could not be read at all (a failed
    /// query), so a save can tell "not set" from "unknown". The default cannot tell.
    [[nodiscard]] virtual std::optional<std::string> ReadVariable(const std::string& name) {
        return GetVariable(name);
    }
    [[nodiscard]] virtual bool SetVariable(const std::string& name, const std::string& value) = 0;
    /// One row of the business log.
    virtual void Log(const std::string& text, const std::string& user, int logType, int level) = 0;

    struct TTaxRates {
        double Lo = 0; // reduced rate
        double Hi = 0; // standard rate
    };
    /// The VAT rates in force on `date`.
    [[nodiscard]] virtual TTaxRates TaxRates(TDateTime date) = 0;
    /// As `TaxRates`, but none when the rates could not be read, so a save fails instead of
    /// storing 0 % rates. The default cannot tell.
    [[nodiscard]] virtual std::optional<TTaxRates> ReadTaxRates(TDateTime date) {
        return TaxRates(date);
    }

    [[nodiscard]] virtual std::optional<TDocPartner> LoadPartner(int partnerId) = 0;
    /// The parent partner's id, 0 when there is none.
    [[nodiscard]] virtual int PartnerParentId(int partnerId) = 0;
    [[nodiscard]] virtual std::optional<TDocItemProduct> LoadProduct(int productId) = 0;
    /// The products of `productIds` in their order, none for an id without a product. The
    /// default asks one at a time; an environment on a database reads them at once.
    [[nodiscard]] virtual std::vector<std::optional<TDocItemProduct>>
    LoadProducts(const std::vector<int>& productIds) {
        std::vector<std::optional<TDocItemProduct>> products;
        for (const int id : productIds)
            products.push_back(LoadProduct(id));
        return products;
    }
    /// Current stock of a product, optionally leaving out the rows of one header.
    [[nodiscard]] virtual double ProductStock(int productId) = 0;

    /// Login name of the operator at the till.
    [[nodiscard]] virtual std::string CurrentUser() = 0;
    /// Real name of a login, none when there is no such user.
    [[nodiscard]] virtual std::optional<std::string> UserRealName(const std::string& login) = 0;

    /// The partner payments linked to a header, in id order.
    [[nodiscard]] virtual std::vector<TDocPaymentRecord> DocPayments(int headerId) = 0;
    /// Stores a new payment (its `Uniq` is set); false (logged) when it could not be written.
    [[nodiscard]] virtual bool SavePayment(TDocPaymentRecord& payment) = 0;
    /// Sum of the payments linked to a header.
    [[nodiscard]] virtual Money PaymentsSumForDoc(int headerId) = 0;

    [[nodiscard]] virtual TDateTime Now() = 0;
};

} // namespace vesk
