/*
 * Implements doc save, which builds a new document from command-line items and saves it through
 * the document manager. Options and items are all parsed before the database is opened, so usage
 * errors exit 2 without a connection. After the connection opens, a TCommandRoot provides the
 * document manager and the environment. The products are loaded in one call and the optional price
 * overrides are applied before each item is added. Every later failure first checks whether the
 * connection was lost, so that loss is reported instead of the misleading symptom.
 */
#include "veskctl/commands/TDocSaveCommand.h"

#include "data/TDbConnection.h"
#include "data/TMoneyFormatter.h"
#include "documents/DocSqlValues.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TItemArgs.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <ostream>
#include <string_view>

namespace vesk::admin {
namespace {

// Absent and unparsable both give nullopt, and the caller tells them apart. The whole text must
// parse: "12x" is rejected, while "-3" parses to -3 and is left to the caller's range check.
std::optional<int> IntOption(const TAdminArgs& args, const std::string& name) {
    const auto text = args.Option(name);
    if (!text) {
        return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (error != std::errc() || end != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

// A failure after the connection went away is reported as that, not as whatever the
// missing answer looked like (no such product, no partner).
bool ReportLostConnection(TDbConnection& connection, const TAdminContext& context) {
    // A working connection returns false so the caller prints its specific error. True is returned
    // only after the lost connection and its last error have been printed.
    if (connection.Ping())
        return false;
    *context.Err << "veskctl doc save: the connection to the server was lost"
                 << (connection.LastError().empty() ? "" : ": " + connection.LastError()) << "\n";
    return true;
}

} // namespace

std::set<std::string> TDocSaveCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    // --user is the database login as for every command; the operator has its own name.
    names.insert({"database", "type", "partner", "operator"});
    return names;
}

int TDocSaveCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto type = IntOption(args, "type");
    // Without --partner the partner is 0; a present but unparsable value is nullopt. --type has no
    // default, so leaving it out fails the check below just like a type below 1.
    const auto partner = args.Option("partner") ? IntOption(args, "partner") : std::optional(0);
    if (!type || *type < 1 || !partner || *partner < 0) {
        *context.Err << "veskctl doc save: --type needs a type id, --partner a partner id "
                        "(0 or more)\n";
        return 2;
    }
    std::vector<TItemArg> items;
    // Each positional word is one item. The first malformed one stops the command with 2 before
    // any connection is made.
    for (const auto& word : args.Positional()) {
        const auto item = ParseItem(word);
        if (!item) {
            *context.Err << "veskctl doc save: item '" << word
                         << "' is not PRODUCT:QTY[:PRICE[:DISCOUNT]]\n";
            return 2;
        }
        items.push_back(*item);
    }
    if (items.empty()) {
        *context.Err << "veskctl doc save: no items\n";
        return 2;
    }
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "doc save", exitCode);
    if (!database)
        return exitCode;
    TDbConnection& connection = *database;
    // The operator name defaults to veskctl and is separate from the database login.
    TCommandRoot command(connection, args.Option("operator").value_or("veskctl"));
    if (!command.Ok()) {
        if (ReportLostConnection(connection, context))
            return 1;
        *context.Err << "veskctl doc save: the managers could not be started\n";
        return 1;
    }
    TDocManager& manager = *command.Root().Documents();
    IDocEnvironment& environment = *command.Root().DocEnvironment();
    // An unknown type is recognised by the new document carrying a type id other than the one
    // asked for.
    auto document = manager.New(*type, *partner);
    if (document->DocTypeId() != *type) {
        if (ReportLostConnection(connection, context))
            return 1;
        *context.Err << "veskctl doc save: there is no document type " << *type << "\n";
        return 1;
    }
    // Every product in one round trip: a command may run a LAN away from the server.
    std::vector<int> productIds;
    for (const auto& arg : items)
        productIds.push_back(arg.ProductId);
    // The loop below pairs products[i] with items[i], so the result must follow productIds
    // position by position, with an empty entry where no product was found.
    auto products = environment.LoadProducts(productIds);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& arg = items[i];
        auto& product = products[i];
        if (!product) {
            if (ReportLostConnection(connection, context))
                return 1;
            *context.Err << "veskctl doc save: there is no product " << arg.ProductId << "\n";
            return 1;
        }
        if (arg.Price) {
            // The override changes only this loaded product object. The net price is the given
            // price with VAT taken out at the product's Tax rate, going through double and back to
            // Money.
            product->PriceRetailWithTax = *arg.Price;
            product->PriceRetail =
                Money::FromDouble(arg.Price->ToDouble() / (1 + product->Tax / 100));
        }
        // Each item is built with its quantity, a factor of 1.0 and its discount percent, all as
        // parsed by ParseItem.
        document->AddSpecification(
            std::make_unique<TDocItem>(document.get(), product, arg.Qty, 1.0, arg.Discount));
    }
    // The two false arguments are the same as in doc import. A non-positive id is a failed save,
    // and its reasons are in the document's Errors.
    const int id = manager.Save(document.get(), false, false);
    if (id <= 0) {
        if (ReportLostConnection(connection, context))
            return 1;
        *context.Err << "veskctl doc save: the document was not saved\n";
        for (const auto& message : document->Errors) {
            *context.Err << "  " << message << "\n";
        }
        return 1;
    }
    *context.Out << "document: " << document->DocUniqId() << "\n"
                 << "id: " << id << "\n"
                 << "net: " << MoneyText(document->ValueRetail.Round(2, RoundingMode::TiesToEven))
                 << "\n"
                 << "tax: " << MoneyText(document->ValueTax.Round(2, RoundingMode::TiesToEven))
                 << "\n"
                 << "total: "
                 << MoneyText(document->ValueRetailWithTax.Round(2, RoundingMode::TiesToEven))
                 << "\n";
    // Warnings do not fail the command: they go to standard error after the totals, and the exit
    // code stays 0.
    for (const auto& warning : document->Warnings) {
        *context.Err << "warning: " << warning << "\n";
    }
    return 0;
}

} // namespace vesk::admin
