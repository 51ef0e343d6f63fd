/*
 * Implements doc show, which loads one saved document by header id or by document number and
 * prints it as indented JSON. The JSON has four parts: header, items, taxes and parameters. Money
 * values are written through MoneyText, and dates through DateText as "YYYY-MM-DD hh:mm:ss". A
 * wrong argument count exits 2, a failed start or an unknown document exits 1, and a failed
 * OpenDatabase returns its own code.
 */
#include "veskctl/commands/TDocShowCommand.h"

#include "data/TDbConnection.h"
#include "documents/DocSqlValues.h"
#include "documents/TDocManager.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <ostream>

namespace vesk::admin {
namespace {

// A zero date becomes an empty string. The buffer holds 19 characters plus the terminating NUL,
// e.g. "2024-01-05 09:03:07".
std::string DateText(TDateTime value) {
    if (value.IsZero()) {
        return {};
    }
    char text[20];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", value.Year(), value.Month(),
                  value.Day(), value.Hour(), value.Minute(), value.Second());
    return text;
}

// A document without a type or a partner still converts: the description and the partner name
// become "" and the partner id 0.
nlohmann::json ToJson(const TDocument& document) {
    nlohmann::json header{
        {"id", document.Uniq},
        {"number", document.DocUniqId()},
        {"business_year", document.BusinessYear},
        {"type", document.DocTypeId()},
        {"type_description", document.DocType() ? document.DocType()->Description : ""},
        {"doc_id", document.DocId()},
        {"status", document.Status},
        {"partner", document.Partner ? document.Partner->Id : 0},
        {"partner_name", document.Partner ? document.Partner->PartnerName : ""},
        {"date", DateText(document.DateDocument())},
        {"date_expire", DateText(document.DateExpire)},
        {"link", document.Link},
        {"bank_call", document.BankCall},
        {"user", document.UserOwnerId},
        {"payment_mode", document.PaymentMode},
        {"notes", document.Notes},
        {"net", MoneyText(document.ValueRetail)},
        {"tax", MoneyText(document.ValueTax)},
        {"total", MoneyText(document.ValueRetailWithTax)},
        {"paid", MoneyText(document.ValuePayed)},
        {"zoi", document.ZOI},
        {"eor", document.EOR},
        {"furs_id", document.FursId},
    };
    // Each collection is an array even when it is empty, so a document with no items prints
    // "items": [].
    nlohmann::json items = nlohmann::json::array();
    for (const auto& item : document.Specification()) {
        items.push_back({{"index", item->ItemIndex},
                         {"product", item->ProductId},
                         {"description", item->Description},
                         {"qty", item->Qty},
                         {"discount", item->Discount},
                         {"tax_rate", item->Tax},
                         {"price_with_tax", MoneyText(item->PriceRetailWithTax)},
                         {"sum_with_tax", MoneyText(item->SumRetailWithTax)}});
    }
    nlohmann::json taxes = nlohmann::json::array();
    for (const auto& tax : document.Taxes) {
        taxes.push_back({{"rate", tax.TaxRate},
                         {"base", MoneyText(tax.TaxBase)},
                         {"tax", tax.TaxValue},
                         {"sum", MoneyText(tax.SumValue)}});
    }
    nlohmann::json params = nlohmann::json::array();
    for (const auto& param : document.Params) {
        params.push_back({{"name", param.ParName},
                          {"value", param.ParValue},
                          {"extra", param.Extra},
                          {"index", param.Index},
                          {"visible", param.Visible}});
    }
    return {{"header", header}, {"items", items}, {"taxes", taxes}, {"parameters", params}};
}

} // namespace

std::set<std::string> TDocShowCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert("database");
    return names;
}

int TDocShowCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    if (args.Positional().size() != 1) {
        *context.Err << "veskctl doc show: give one document number\n";
        return 2;
    }
    const auto& number = args.Positional().front();
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "doc show", exitCode);
    if (!database)
        return exitCode;
    TDbConnection& connection = *database;
    // Unlike doc save, the root is started with TAppRoot::TUpTo::Stock, and the session user is
    // fixed to veskctl.
    TCommandRoot command(connection, "veskctl", TAppRoot::TUpTo::Stock);
    if (!command.Ok()) {
        *context.Err << "veskctl doc show: the managers could not be started\n";
        return 1;
    }
    TDocManager& manager = *command.Root().Documents();
    std::unique_ptr<TDocument> document;
    int id = 0;
    // Same rule as doc export: a fully parsed int is a header id; anything else, e.g.
    // 2024-01-00042, is a document number.
    const auto [end, parseError] =
        std::from_chars(number.data(), number.data() + number.size(), id);
    if (parseError == std::errc() && end == number.data() + number.size()) {
        document = manager.Load(id);
    } else {
        document = manager.Load(number);
    }
    if (!document) {
        *context.Err << "veskctl doc show: there is no document " << number << "\n";
        return 1;
    }
    *context.Out << ToJson(*document).dump(2) << "\n";
    return 0;
}

} // namespace vesk::admin
