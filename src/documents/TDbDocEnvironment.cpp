/*
 * Answers IDocEnvironment with one parameterised query per call on the shared connection. Most
 * reads turn a failed query into the same result as no row (empty, zero or none); ReadVariable and
 * ReadTaxRates return none instead, so a caller can tell failure apart, and GetVariable and
 * TaxRates wrap them. Tax rates are cached per day for the object's lifetime, and SavePayment
 * draws its own id with retries.
 */
#include "documents/TDbDocEnvironment.h"

#include "data/ExecQuery.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "documents/DocSqlValues.h"
#include "log/Log.h"

namespace vesk {
namespace {

/// How often a payment id drawn as "largest + 1" is drawn again after another till took it.
constexpr int kMaxIdAttempts = 50;

} // namespace

// The fixed login is captured in a lambda, so CurrentUser has one path for both constructors.
TDbDocEnvironment::TDbDocEnvironment(TDbConnection* connection, std::string currentUser)
    : connection_(connection)
    , currentUser_([user = std::move(currentUser)] { return user; }) {}

// The callback is asked on every CurrentUser call; an empty function gives an empty login.
TDbDocEnvironment::TDbDocEnvironment(TDbConnection* connection, TCurrentUser currentUser)
    : connection_(connection)
    , currentUser_(std::move(currentUser)) {}

// A failed read and a missing variable both give empty text here.
std::string TDbDocEnvironment::GetVariable(const std::string& name) {
    return ReadVariable(name).value_or(std::string());
}

std::optional<std::string> TDbDocEnvironment::ReadVariable(const std::string& name) {
    auto query =
        NewQuery("GetVariable", connection_, "SELECT `VALUE` FROM vars WHERE `VAR` = :VAR");
    query->SetParam("VAR", name);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(GetVariable) " + name + " not read: " + query->LastError());
        return std::nullopt;
    }
    // No row means the variable is not set: empty text, as opposed to none for a failed query.
    if (query->RowCount() == 0) {
        return std::string();
    }
    return query->AsText(std::size_t{0});
}

bool TDbDocEnvironment::SetVariable(const std::string& name, const std::string& value) {
    // An upsert: a new name adds a row, a name that collides on a key has its value overwritten.
    auto query = NewQuery("SetVariable", connection_,
                          "INSERT INTO vars (`VAR`, `VALUE`) VALUES (:VAR, :VALUE) "
                          "ON DUPLICATE KEY UPDATE `VALUE` = VALUES(`VALUE`)");
    query->SetParam("VAR", name);
    query->SetParam("VALUE", value);
    return ExecQueryParam(query.get());
}

// Failures go only to the local log; the caller gets no result.
void TDbDocEnvironment::Log(const std::string& text, const std::string& user, int logType,
                            int level) {
    auto query = NewQuery("Log", connection_,
                          "INSERT INTO log (EVENT_ID, EVENT_TYPE, `USER`, APP_NAME, NOTES) "
                          "VALUES (:EVENT_ID, :EVENT_TYPE, :USER, :APP, :NOTES)");
    query->SetParam("EVENT_ID", level);
    query->SetParam("EVENT_TYPE", logType);
    query->SetParam("USER", user);
    query->SetParam("APP", "Vesk");
    // Notes are cut to their first 255 bytes.
    query->SetParam("NOTES", text.substr(0, 255));
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(Log) " + query->LastError());
    }
}

// Falls back to zero rates on any failure.
IDocEnvironment::TTaxRates TDbDocEnvironment::TaxRates(TDateTime date) {
    return ReadTaxRates(date).value_or(TTaxRates{});
}

std::optional<IDocEnvironment::TTaxRates> TDbDocEnvironment::ReadTaxRates(TDateTime date) {
    // A zero date means today.
    const auto day = date.IsZero() ? TDateTime::Now() : date;
    // The cache key is the first ten characters of the SQL date-time text, so all times on one day
    // share one entry.
    const auto dayText = SqlDateTime(day.ToLocalSeconds()).substr(0, 10);
    // Rates change a few times in a decade: one look-up per day is enough.
    if (const auto cached = taxRatesByDay_.find(dayText); cached != taxRatesByDay_.end()) {
        return cached->second;
    }
    // For each tax group, picks the rows whose VALID_FROM is that group's latest on or before the
    // day, so a new rate applies from its VALID_FROM day on.
    auto query = NewQuery(
        "TaxRates", connection_,
        "SELECT TAX_GROUP, TAX FROM taxes t WHERE VALID_FROM = (SELECT MAX(VALID_FROM) FROM "
        "taxes x WHERE x.TAX_GROUP = t.TAX_GROUP AND x.VALID_FROM <= :DAY)");
    query->SetParam("DAY", dayText);
    if (!ExecQueryParam(query.get())) {
        LogMessage(4, "(TaxRates) " + query->LastError());
        return std::nullopt;
    }
    std::optional<double> lo;
    std::optional<double> hi;
    // Groups other than TAX_LO and TAX_HI are ignored; a group read twice keeps the last row.
    for (query->First(); !query->Eof(); query->Next()) {
        const auto group = query->AsText("TAX_GROUP");
        if (group == "TAX_LO") {
            lo = query->AsDouble("TAX");
        } else if (group == "TAX_HI") {
            hi = query->AsDouble("TAX");
        }
    }
    // A day without both rates has no answer: guessing 0 % would put wrong taxes on a sale.
    if (!lo || !hi) {
        LogMessage(4, "(TaxRates) no VAT rates in force on " + dayText);
        return std::nullopt;
    }
    const TTaxRates rates{*lo, *hi};
    // Only a complete answer is cached; failures and missing rates query again on the next call.
    taxRatesByDay_.emplace(dayText, rates);
    return rates;
}

std::optional<TDocPartner> TDbDocEnvironment::LoadPartner(int partnerId) {
    auto query = NewQuery("LoadPartner", connection_,
                          "SELECT ID, NAME, ADDRESS, ZIP, TAX_ID, BANK_ACCOUNT FROM partners "
                          "WHERE ID = :ID");
    query->SetParam("ID", partnerId);
    // A failed query and an unknown id both give none.
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return std::nullopt;
    }
    TDocPartner partner;
    partner.Id = static_cast<int>(query->AsInt64("ID"));
    partner.PartnerName = query->AsText("NAME");
    partner.Address = query->AsText("ADDRESS");
    partner.Zip = query->AsText("ZIP");
    partner.TaxId = query->AsText("TAX_ID");
    partner.BankAccount = query->AsText("BANK_ACCOUNT");
    return partner;
}

// 0 also when the query fails or the partner is unknown.
int TDbDocEnvironment::PartnerParentId(int partnerId) {
    auto query =
        NewQuery("PartnerParentId", connection_, "SELECT PARENT_ID FROM partners WHERE ID = :ID");
    query->SetParam("ID", partnerId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return 0;
    }
    return static_cast<int>(query->AsInt64(std::size_t{0}));
}

std::optional<TDocItemProduct> TDbDocEnvironment::LoadProduct(int productId) {
    // The LEFT JOIN keeps a product without a price row, with all prices and the tax at 0.
    auto query = NewQuery(
        "LoadProduct", connection_,
        "SELECT p.ID, p.NAME, p.IS_SERVICE, p.EAN, p.EM, p.EM2, p.TYPE_ID, p.PARTNER_ID, "
        "p.MANUFACTURER_ID, p.PARTNER_PROD_ID, COALESCE(r.PRICE_PURCHASE_NOTAX, 0) AS PPN, "
        "COALESCE(r.PRICE_PURCHASE, 0) AS PP, COALESCE(r.PRICE_PURCHASE_ORI, 0) AS PPO, "
        "COALESCE(r.PRICE_RETAIL, 0) AS PR, COALESCE(r.TAX, 0) AS TAX FROM products p "
        "LEFT JOIN product_prices r ON r.PROD_ID = p.ID WHERE p.ID = :ID");
    query->SetParam("ID", productId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return std::nullopt;
    }
    TDocItemProduct product;
    product.Id = static_cast<int>(query->AsInt64("ID"));
    product.ItemName = query->AsText("NAME");
    // Flags stored as text are true only when they read "1".
    product.IsService = query->AsText("IS_SERVICE") == "1";
    product.EAN = query->AsText("EAN");
    product.EM = query->AsText("EM");
    product.EM2 = query->AsText("EM2");
    product.TypeId = static_cast<int>(query->AsInt64("TYPE_ID"));
    product.PartnerId = static_cast<int>(query->AsInt64("PARTNER_ID"));
    product.ManufacturerId = static_cast<int>(query->AsInt64("MANUFACTURER_ID"));
    product.PartnerProdId = query->AsText("PARTNER_PROD_ID");
    product.PricePurchaseNoTax = MoneyOf(*query, "PPN");
    product.PricePurchase = MoneyOf(*query, "PP");
    product.PricePurchaseOriginal = MoneyOf(*query, "PPO");
    product.PriceRetail = Money::FromDouble(query->AsDouble("PR"));
    product.Tax = query->AsDouble("TAX");
    // The net retail price times (1 + tax / 100), rounded to 2 decimals with ties to even: 10.00
    // at 22 % gives 12.20.
    product.PriceRetailWithTax = Money::FromDouble(
        query->AsDouble("PR") * (1.0 + product.Tax / 100.0), 2, RoundingMode::TiesToEven);
    return product;
}

// 0 when there is no stock row or the query fails, so callers cannot tell these apart.
double TDbDocEnvironment::ProductStock(int productId) {
    auto query = NewQuery("ProductStock", connection_,
                          "SELECT STOCK FROM product_stock WHERE PROD_ID = :ID");
    query->SetParam("ID", productId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return 0;
    }
    return query->AsDouble(std::size_t{0});
}

// None for an unknown login and for a failed query alike.
std::optional<std::string> TDbDocEnvironment::UserRealName(const std::string& login) {
    auto query =
        NewQuery("UserRealName", connection_, "SELECT REAL_NAME FROM users WHERE LOGIN = :LOGIN");
    query->SetParam("LOGIN", login);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return std::nullopt;
    }
    return query->AsText(std::size_t{0});
}

std::vector<TDocPaymentRecord> TDbDocEnvironment::DocPayments(int headerId) {
    std::vector<TDocPaymentRecord> payments;
    auto query = NewQuery("DocPayments", connection_,
                          "SELECT * FROM payments WHERE LINK = :LINK ORDER BY UNIQ");
    query->SetParam("LINK", headerId);
    // A failed query gives an empty list, the same as a header without payments.
    if (!ExecQueryParam(query.get())) {
        return payments;
    }
    for (query->First(); !query->Eof(); query->Next()) {
        TDocPaymentRecord payment;
        payment.Uniq = static_cast<int>(query->AsInt64("UNIQ"));
        payment.BusinessYear = static_cast<int>(query->AsInt64("BUSINESS_YEAR"));
        payment.Outgoing = query->AsText("OUTGOING") == "1";
        payment.Status = static_cast<int>(query->AsInt64("STATUS"));
        payment.UserOwner = query->AsText("USER_OWNER");
        payment.Sklic = query->AsText("SKLIC");
        payment.Name = query->AsText("NAME");
        payment.DateEntry = DateTimeOf(*query, "DATE_ENTRY");
        payment.DatePayment = DateTimeOf(*query, "DATE_PAYMENT");
        payment.Value = MoneyOf(*query, "PAYMENT_VALUE");
        payment.Tax = MoneyOf(*query, "PAYMENT_TAX");
        payment.PaymentMode = static_cast<int>(query->AsInt64("PAYMENT_MODE"));
        payment.PartnerId = static_cast<int>(query->AsInt64("PARTNER_ID"));
        payment.Link = static_cast<int>(query->AsInt64("LINK"));
        payment.Notes = query->AsText("NOTES");
        payments.push_back(std::move(payment));
    }
    return payments;
}

bool TDbDocEnvironment::SavePayment(TDocPaymentRecord& payment) {
    // Both queries are prepared once and every field but UNIQ is bound before the loop, since only
    // the id changes between attempts.
    auto max = NewQuery("SavePayment", connection_, "SELECT COALESCE(MAX(UNIQ), 0) FROM payments");
    auto insert = NewQuery(
        "SavePayment", connection_,
        "INSERT INTO payments (UNIQ, ID, BUSINESS_YEAR, OUTGOING, STATUS, USER_OWNER, SKLIC, "
        "NAME, DATE_ENTRY, DATE_PAYMENT, PAYMENT_VALUE, PAYMENT_TAX, PAYMENT_MODE, PARTNER_ID, "
        "LINK, NOTES) VALUES (:UNIQ, :UNIQ, :BUSINESS_YEAR, :OUTGOING, :STATUS, :USER_OWNER, "
        ":SKLIC, :NAME, :DATE_ENTRY, :DATE_PAYMENT, :VALUE, :TAX, :MODE, :PARTNER_ID, :LINK, "
        ":NOTES)");
    insert->SetParam("BUSINESS_YEAR", payment.BusinessYear);
    insert->SetParam("OUTGOING", SqlBool(payment.Outgoing));
    insert->SetParam("STATUS", payment.Status);
    insert->SetParam("USER_OWNER", payment.UserOwner);
    insert->SetParam("SKLIC", payment.Sklic);
    insert->SetParam("NAME", payment.Name);
    BindDateTime(*insert, "DATE_ENTRY", payment.DateEntry);
    BindDateTime(*insert, "DATE_PAYMENT", payment.DatePayment);
    BindMoney(*insert, "VALUE", payment.Value);
    BindMoney(*insert, "TAX", payment.Tax);
    insert->SetParam("MODE", payment.PaymentMode);
    insert->SetParam("PARTNER_ID", payment.PartnerId);
    insert->SetParam("LINK", payment.Link);
    insert->SetParam("NOTES", payment.Notes);
    // The id is "largest + 1" without a lock: another till may take it first, so the row is
    // inserted, never replaced, and a taken id is drawn again.
    int candidate = 0;
    // Each attempt reads MAX again, so rows stored by other tills meanwhile are seen.
    for (int attempt = 0; attempt < kMaxIdAttempts; ++attempt) {
        if (!ExecQueryParam(max.get())) {
            return false;
        }
        // The candidate grows each round even when MAX lags: MAX 41 gives 42; if 42 is taken and
        // MAX still reads 41, the next is max(43, 42) = 43.
        candidate = std::max(candidate + 1, static_cast<int>(max->AsInt64(std::size_t{0})) + 1);
        // The insert names :UNIQ twice, so the same value fills both UNIQ and ID.
        insert->SetParam("UNIQ", candidate);
        if (ExecQueryParam(insert.get())) {
            payment.Uniq = candidate;
            return true;
        }
        // Any error but a duplicate key ends the save at once; only a taken id is worth another
        // draw.
        if (insert->LastErrorKind() != TDbErrorKind::DuplicateKey) {
            return false;
        }
    }
    // Reached only after every attempt hit a taken id.
    LogMessage(4, "(SavePayment) No free payment id found");
    return false;
}

// COALESCE turns a header without payments into 0; a failed query gives an empty amount.
Money TDbDocEnvironment::PaymentsSumForDoc(int headerId) {
    auto query = NewQuery(
        "PaymentsSumForDoc", connection_,
        "SELECT COALESCE(SUM(PAYMENT_VALUE), 0) AS PAYED FROM payments WHERE LINK = :LINK");
    query->SetParam("LINK", headerId);
    if (!ExecQueryParam(query.get()) || query->RowCount() == 0) {
        return {};
    }
    return MoneyOf(*query, "PAYED");
}

} // namespace vesk
