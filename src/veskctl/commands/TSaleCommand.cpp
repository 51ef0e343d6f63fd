/*
 * Finishes sales without a screen, the way the till does. Run parses the payment plan, ids, count,
 * pause, items and optional fiscal settings, then opens the database. It starts TCommandRoot with
 * every manager and processed saves and builds TCheckoutServices from the root's managers. It then
 * calls SellOnce count times. SellOnce builds a document and finishes it through TSaleCheckout,
 * with a TPaymentPlan answering the payment prompts. It saves again any sale whose commit answer
 * was lost and classifies the result, and Run tallies these outcomes into the exit code.
 */
#include "veskctl/commands/TSaleCommand.h"

#include "config/TAppSettings.h"
#include "data/SqlText.h"
#include "data/TDbConnection.h"
#include "data/TMoneyFormatter.h"
#include "documents/IDocEnvironment.h"
#include "documents/TCommitRecovery.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "sale/TCheckoutServices.h"
#include "sale/TPaymentPlan.h"
#include "sale/TSaleCheckout.h"
#include "users/TUser.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TFiscalOptions.h"
#include "veskctl/commands/TItemArgs.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

namespace vesk::admin {
namespace {

constexpr const char* kPrefix = "veskctl sale: ";

// Absent text, empty text, trailing characters or overflow give none: "15" gives 15, "15 " gives
// none. Negative numbers parse; callers reject them.
std::optional<int> Whole(const std::optional<std::string>& text) {
    if (!text)
        return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || error != std::errc() || end != text->data() + text->size())
        return std::nullopt;
    return value;
}

// Two decimals through the SQL formatter, as printed in totals and messages.
std::string Cents(Money amount) {
    return TMoneyFormatter::ToSql(amount, 2);
}

/// What became of one sale.
enum class TSaleOutcome {
    Saved,
    SavedWithWarnings, ///< stored; something after the save failed (told on Err)
    NotSaved,
    Unknown, ///< the commit's answer was lost and nothing settled whether it is stored
};

/// Whether header `headerId` is stored, asked a few times while the database is away; none
/// when it never answered.
std::optional<bool> IsStored(TDbConnection& connection, int headerId) {
    // A present fingerprint means the database answered, and an empty one means not stored. The
    // waits are 500, 1000 and 1500 ms, so giving up takes about three seconds.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (const auto fingerprint = TCommitRecovery::Fingerprint(connection, headerId))
            return !fingerprint->empty();
        std::this_thread::sleep_for(std::chrono::milliseconds(500 * attempt));
    }
    return std::nullopt;
}

/// One sale of the items paid by the plan; what became of it is told on Out and Err.
TSaleOutcome SellOnce(const std::vector<TItemArg>& items, const std::vector<TPlannedPayment>& plan,
                      int type, int partner, const std::string& note, TAppRoot& root,
                      TDbConnection& connection, TCheckoutServices& services,
                      const TCheckoutSettings& settings, const TAdminContext& context) {
    auto document = root.Documents()->New(type, partner);
    document->Notes = note;
    for (const auto& arg : items) {
        auto product = root.DocEnvironment()->LoadProduct(arg.ProductId);
        if (!product) {
            *context.Err << kPrefix << "there is no product " << arg.ProductId << "\n";
            return TSaleOutcome::NotSaved;
        }
        // A given price replaces the gross price and derives the net price by removing Tax
        // percent; for example 12.20 at Tax 22 gives 12.20 / 1.22 = 10.00.
        if (arg.Price) {
            product->PriceRetailWithTax = *arg.Price;
            product->PriceRetail =
                Money::FromDouble(arg.Price->ToDouble() / (1 + product->Tax / 100));
        }
        (void)document->AddSpecification(
            std::make_unique<TDocItem>(document.get(), product, arg.Qty, 1.0, arg.Discount));
    }
    // Totals are recomputed once, after every item is added, so checkout and the coverage check
    // see the final total.
    document->RecalcDocValues();

    // The plan answers checkout's payment prompts from --pay; RanOut reports that it could not
    // cover the total.
    auto prompts = std::make_unique<TPaymentPlan>(plan, std::nullopt);
    TCheckoutResult result = TSaleCheckout(services, *prompts, settings).Finish(*document, false);
    // A save whose commit lost its answer keeps its id: nobody knows whether it is stored.
    // Saving it again over itself, as the operator does at the till, settles it either way
    // and never stores the sale twice.
    for (int again = 1; !result.Saved() && !prompts->RanOut() && document->Uniq > 0 && again <= 3;
         ++again) {
        *context.Err << kPrefix << "the sale " << document->DocUniqId()
                     << " may or may not be stored; saving it again\n";
        std::this_thread::sleep_for(std::chrono::milliseconds(500 * again));
        // Errors from the previous attempt are dropped so only the new attempt's errors are
        // reported.
        document->Errors.clear();
        // Each attempt gets a fresh plan rather than one the previous attempt already consumed.
        prompts = std::make_unique<TPaymentPlan>(plan, std::nullopt);
        result = TSaleCheckout(services, *prompts, settings).Finish(*document, false, true);
    }
    if (prompts->RanOut()) {
        *context.Err << kPrefix << "the payments given do not cover the total "
                     << Cents(document->ValueRetailWithTax) << "; nothing was saved\n";
        return TSaleOutcome::NotSaved;
    }
    bool foundStored = false;
    if (!result.Saved() && document->Uniq > 0) {
        // Still unsettled: "not saved" could be a lie, the till would sell it again.
        const auto stored = IsStored(connection, document->Uniq);
        // When the database never answered, the document number and id still go to Out so a script
        // can find the sale and check it.
        if (!stored) {
            const std::string number = document->DocUniqId();
            *context.Out << "document: " << number << "\n"
                         << "id: " << document->Uniq << "\n";
            if (!note.empty())
                *context.Out << "unknown: " << note << "\n";
            *context.Err << kPrefix << "the sale " << number
                         << " may be stored: the database's answer to its commit was lost. "
                            "Check it with `veskctl doc show "
                         << number << "` before selling it again\n";
            return TSaleOutcome::Unknown;
        }
        // A definite "not stored" falls through to the not-saved report with the checkout's
        // errors.
        foundStored = *stored;
        if (foundStored) {
            // The commit went through; what runs after it (the registration) did not.
            *context.Err << kPrefix << "the sale " << document->DocUniqId()
                         << " is stored after all; the answer to its commit was lost\n";
            // The result is patched to look saved with one warning, so this sale ends as
            // SavedWithWarnings.
            result.Uniq = document->Uniq;
            result.Errors.clear();
            result.Warnings.push_back("the processing after the save (the registration with the "
                                      "tax authority) did not run; the resender does it");
        }
    }
    if (!result.Saved()) {
        if (!note.empty())
            *context.Out << "not saved: " << note << "\n";
        *context.Err << kPrefix << "the sale was not saved\n";
        for (const auto& error : result.Errors)
            *context.Err << "  " << error << "\n";
        return TSaleOutcome::NotSaved;
    }
    *context.Out << "document: " << document->DocUniqId() << "\n"
                 << "id: " << result.Uniq << "\n"
                 << "total: " << Cents(document->ValueRetailWithTax) << "\n"
                 << "eor: " << document->EOR << "\n"
                 << "zoi: " << document->ZOI << "\n";
    if (!note.empty())
        *context.Out << "note: " << note << "\n";
    for (const auto& warning : result.Warnings)
        *context.Err << "warning: " << warning << "\n";
    for (const auto& warning : document->Warnings)
        *context.Err << "warning: " << warning << "\n";
    // Only checkout warnings change the outcome; the document's own warnings are printed but leave
    // a sale Saved.
    return result.Warnings.empty() ? TSaleOutcome::Saved : TSaleOutcome::SavedWithWarnings;
}

} // namespace

std::set<std::string> TSaleCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.merge(TFiscalOptions::Names());
    names.insert({"database", "pay", "partner", "type", "operator", "count", "note", "pause"});
    return names;
}

int TSaleCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    // An absent option takes its default (partner 0, type 0, count 1, pause 0). A present but
    // malformed one becomes none and fails the check below.
    const auto plan = args.Option("pay") ? TPaymentPlan::Parse(*args.Option("pay")) : std::nullopt;
    const auto partner = args.Option("partner") ? Whole(args.Option("partner")) : std::optional(0);
    const auto type = args.Option("type") ? Whole(args.Option("type")) : std::optional(0);
    const auto count = args.Option("count") ? Whole(args.Option("count")) : std::optional(1);
    const auto pause = args.Option("pause") ? Whole(args.Option("pause")) : std::optional(0);
    if (!plan || !partner || *partner < 0 || !type || *type < 0 || !count || *count < 1
        || *count > 100000 || !pause || *pause < 0) {
        *context.Err
            << kPrefix
            << "--pay needs MODE[:AMOUNT],... (e.g. 2:10.00,1: 10.00 by mode 2, the rest "
               "by mode 1); --partner and --type need ids, --count a number of sales, --pause "
               "milliseconds\n";
        return 2;
    }
    std::vector<TItemArg> items;
    for (const auto& word : args.Positional()) {
        const auto item = ParseItem(word);
        if (!item) {
            *context.Err << kPrefix << "item '" << word
                         << "' is not PRODUCT:QTY[:PRICE[:DISCOUNT]]\n";
            return 2;
        }
        items.push_back(*item);
    }
    if (items.empty()) {
        *context.Err << kPrefix << "no items\n";
        return 2;
    }
    // Fiscal mode is switched on by --cert-file alone; only then does TFiscalOptions read and
    // check the other fiscal options.
    const bool fiscal = args.Option("cert-file").has_value();
    TTaxPosSettings taxSettings;
    if (fiscal) {
        std::string error;
        if (!TFiscalOptions::BuildSettings(args, context, taxSettings, error)) {
            *context.Err << kPrefix << error << "\n";
            return 2;
        }
    }

    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "sale", exitCode);
    if (!database)
        return exitCode;
    TDbConnection& connection = *database;
    const std::string login = args.Option("operator").value_or("veskctl");
    // Every sale goes through the processing stages; registration runs only with fiscal
    // settings given (the resender is inactive without them).
    TCommandRoot command(connection, login, TAppRoot::TUpTo::All, TCommandRoot::TSaves::Processed);
    if (!command.Ok()) {
        *context.Err << kPrefix << "the managers could not be started\n";
        return 1;
    }
    TAppRoot& root = command.Root();
    TDocManager& documents = *root.Documents();
    if (fiscal)
        root.DavBlag()->SetSettings(taxSettings);

    TCheckoutServices::TParts parts;
    parts.Documents = &documents;
    parts.Tables = root.Tables();
    parts.Partners = root.Partners();
    parts.Payments = root.Payments();
    parts.Settings = &root.Settings();
    // The lambda reads the root's current user at each call, not once here.
    parts.Operator = [&root] { return root.CurrentUser()->Username; };
    TCheckoutServices services(std::move(parts));
    const TCheckoutSettings settings =
        TCheckoutServices::ReadSettings(root.Settings(), *root.Tables(), fiscal);

    // With several sales each note gets the sale's number, so every sale can be found again.
    const std::string note = args.Option("note").value_or("");
    int failures = 0;
    int unknown = 0;
    // Type 0 falls back to the settings' default document type and partner 0 to the document
    // manager's default partner. With --note load --count 3 the notes become load-1, load-2 and
    // load-3, while a single sale keeps the note unchanged.
    for (int sale = 0; sale < *count; ++sale) {
        const auto outcome =
            SellOnce(items, *plan, *type > 0 ? *type : settings.DefaultDocTypeId,
                     *partner > 0 ? *partner : documents.DefaultPartnerId(),
                     note.empty() || *count == 1 ? note : note + "-" + std::to_string(sale + 1),
                     root, connection, services, settings, context);
        // Only a clean Saved skips the pause. SavedWithWarnings counts among the failures and so
        // yields exit 1.
        if (outcome == TSaleOutcome::Saved)
            continue;
        (outcome == TSaleOutcome::Unknown ? unknown : failures) += 1;
        // As an operator reads the message before trying again.
        std::this_thread::sleep_for(std::chrono::milliseconds(*pause));
    }
    // A sale that may be stored must be looked at before anyone sells it again.
    if (unknown > 0)
        return kExitUnknown;
    // For example, ten sales with one warning-only save give 1, and any unknown sale gives
    // kExitUnknown regardless of failures.
    return failures == 0 ? 0 : 1;
}

} // namespace vesk::admin
