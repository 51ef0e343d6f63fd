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
#include "veskctl/commands/TServerOptions.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>

namespace vesk::admin {

namespace {

constexpr const char* Prefix = "veskctl fiscal register: ";

bool ReadFirstLine(const std::string& path, std::string& line) {
    std::ifstream in(path);
    if (!in || !std::getline(in, line))
        return false;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

bool ReadAll(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return true;
}

// The settings the command works with, or a usage error in `error`.
bool BuildSettings(const TAdminArgs& args, const TAdminContext& context, TTaxPosSettings& settings,
                   std::string& error) {
    if (!context.IniFile.empty())
        settings.Assign(ReadTaxSettingsFromIni(context.IniFile, settings.ToBlock()));
    if (const auto file = args.Option("tax-settings")) {
        std::string text;
        if (!ReadAll(*file, text)) {
            error = "cannot read the tax settings file";
            return false;
        }
        settings.SetProperties(text);
    }
    const auto certFile = args.Option("cert-file");
    const auto passphraseFile = args.Option("passphrase-file");
    const auto caFile = args.Option("ca-file");
    if (!certFile || !passphraseFile || !caFile) {
        error = "--cert-file, --passphrase-file and --ca-file are required";
        return false;
    }
    // The passphrase comes from a file so it never shows in the process list or history.
    std::string passphrase;
    if (!ReadFirstLine(*passphraseFile, passphrase)) {
        error = "cannot read the passphrase file";
        return false;
    }
    const std::filesystem::path certificate(*certFile);
    settings.CertFolder = certificate.parent_path().string();
    settings.CertFile = certificate.filename().string();
    settings.CertPassphrase = passphrase;
    settings.CaFile = *caFile;
    if (args.Flag("test"))
        settings.UseTest = true;
    if (const auto url = args.Option("url"))
        (settings.UseTest ? settings.TestUrl : settings.ProductionUrl) = *url;
    if (const auto premises = args.Option("premises"))
        settings.OznakaProstora = *premises;
    if (const auto device = args.Option("device"))
        settings.OznakaNaprave = *device;
    if (const auto numbering = args.Option("numbering")) {
        if (*numbering == "uniq")
            settings.NumberingMode = TNumberingMode::nmUniqId;
        else if (*numbering == "only")
            settings.NumberingMode = TNumberingMode::nmOnlyId;
        else if (*numbering == "internal")
            settings.NumberingMode = TNumberingMode::nmInternal;
        else {
            error = "--numbering is uniq, only or internal";
            return false;
        }
    }
    if (const auto text = args.Option("timeout")) {
        try {
            std::size_t used = 0;
            const unsigned long value = std::stoul(*text, &used);
            if (used != text->size() || value == 0 || value > 600000)
                throw std::out_of_range("timeout");
            settings.TimeOut = static_cast<unsigned>(value);
        } catch (const std::exception&) {
            error = "--timeout is milliseconds, 1 to 600000";
            return false;
        }
    }
    // Without the invoice-book dialog a book number could only be guessed; a document that
    // carries its book numbers still goes the book way.
    settings.TaxMode = TTaxMode::tmNormal;
    return true;
}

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
    if (!BuildSettings(args, context, settings, error)) {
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
    davBlag.SetSettings(settings);
    TFursParties parties = davBlag.ResolveParties(*document, nullptr);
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
