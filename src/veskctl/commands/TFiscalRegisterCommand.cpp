/*
 * Runs the fiscal register command. It checks the single document number argument, builds the
 * fiscal settings through TFiscalOptions, opens the database and starts the managers through
 * TCommandRoot. It then loads the document and refuses it unless it exists, carries the tax-report
 * property and has no EOR yet. The root's TDavBlag takes this command's settings, resolves the
 * parties, applies the tax-number overrides and sends the document. The outcome is read back from
 * the database through TFursDocumentDAL, and the receipt code is printed only when the stored EOR
 * matches the document's; exit code 2 marks usage errors, 1 every other failure.
 */
#include "veskctl/commands/TFiscalRegisterCommand.h"

#include "config/RegistrySettings.h"
#include "config/TTaxPosSettings.h"
#include "config/TTaxSettingsBlock.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursDocumentDAL.h"
#include "fiscal/TFursDocumentMapper.h"
#include "fiscal/TFursFormat.h"
#include "platform/TSystemClock.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TFiscalOptions.h"
#include "veskctl/commands/TServerOptions.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace vesk::admin {

namespace {

constexpr const char* Prefix = "veskctl fiscal register: ";

// Joins the warnings with "; " and turns every CR or LF into a space, so the whole failure stays
// on one stderr line; for example {"a", "b\nc"} gives "a; b c", and an empty list gives an empty
// string.
std::string JoinWarnings(const std::vector<std::string>& warnings) {
    std::string text;
    for (const auto& warning : warnings)
        text += (text.empty() ? "" : "; ") + warning;
    for (auto& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

// The server options plus this command's own value options; the flags "test" and "subsequent" are
// declared separately in the header.
std::set<std::string> TFiscalRegisterCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "url", "cert-file", "passphrase-file", "ca-file", "timeout",
                  "tax-settings", "premises", "device", "numbering", "tax-number",
                  "operator-tax-number"});
    return names;
}

int TFiscalRegisterCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    if (args.Positional().size() != 1 || args.Positional()[0].empty()) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    const std::string& number = args.Positional()[0];
    TTaxPosSettings settings;
    std::string error;
    if (!TFiscalOptions::BuildSettings(args, context, settings, error)) {
        *context.Err << Prefix << error << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "fiscal register", exitCode);
    if (!database)
        return exitCode;
    TDbConnection& connection = *database;
    TCommandRoot command(connection, "veskctl");
    if (!command.Ok()) {
        *context.Err << Prefix << "the managers could not be started\n";
        return 1;
    }
    TDocManager& documents = *command.Root().Documents();
    auto document = documents.Load(number);
    // A null result and a loaded document whose Uniq is below 1 are both reported as not found.
    if (!document || document->Uniq < 1) {
        *context.Err << Prefix << "document " << number << " not found\n";
        return 1;
    }
    if (!document->Has(TDocumentProperty::dpTaxReport)) {
        *context.Err << Prefix << "document " << number
                     << " is not of a type that is registered with the tax authority\n";
        return 1;
    }
    if (!document->EOR.empty()) {
        *context.Err << Prefix << "document " << number << " is already registered (EOR "
                     << document->EOR << ")\n";
        return 1;
    }

    // The root's fiscal client, on the settings of this command.
    TDavBlag& davBlag = *command.Root().DavBlag();
    // The settings must be set before ResolveParties and SendToFurs, since the client belongs to
    // the shared root and otherwise carries whatever settings it had before.
    davBlag.SetSettings(settings);
    TFursParties parties = davBlag.ResolveParties(*document, nullptr);
    // The tax-number options override what ResolveParties found, so the submission and the receipt
    // code below both use the overriding numbers.
    if (const auto taxNumber = args.Option("tax-number"))
        parties.CompanyTaxNumber = *taxNumber;
    if (const auto operatorTaxNumber = args.Option("operator-tax-number"))
        parties.OperatorTaxNumber = *operatorTaxNumber;
    (void)davBlag.SendToFurs(*document, parties, 0, args.Flag("subsequent"));

    // Success is what the database holds, not what came back over the wire.
    TFursDocumentDAL dal(connection);
    const std::string storedEor = dal.StoredEor(document->Uniq).value_or(std::string());
    *context.Out << "FursId: " << document->FursId << "\n";
    *context.Out << "ZOI: " << document->ZOI << "\n";
    *context.Out << "EOR: " << storedEor << "\n";
    // Both the stored EOR and the document's EOR must be non-empty and equal; otherwise the
    // document's joined warnings explain the failure, or a fixed text when it has none.
    if (storedEor.empty() || storedEor != document->EOR) {
        *context.Err << Prefix << "document " << number << " is not registered: "
                     << (document->Warnings.empty() ? std::string("the result was not stored")
                                                    : JoinWarnings(document->Warnings))
                     << "\n";
        return 1;
    }
    *context.Out << "Receipt code: "
                 << TDavBlag::ReceiptCode(document->ZOI, parties.CompanyTaxNumber,
                                          TFursDocumentMapper::DateTime(document->DateDocument()))
                 << "\n";
    return 0;
}

} // namespace vesk::admin
