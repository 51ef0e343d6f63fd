#include "veskctl/commands/TPrintCommand.h"

#include "config/TPaths.h"
#include "core/DocRecords.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "fiscal/TFursFormat.h"
#include "partners/TPartnerManager.h"
#include "printing/TPrintManager.h"
#include "printing/TmodMain.h"
#include "printing/qt/TQtHeadless.h"
#include "printing/qt/TQtPageOutput.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <fstream>
#include <ostream>

namespace vesk::admin {
namespace {

std::optional<int> Number(const std::string& text) {
    int value = 0;
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (problem != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::set<std::string> TPrintCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "template", "pdf", "escpos", "printer", "reports", "columns"});
    return names;
}

int TPrintCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto templateName = args.Option("template");
    const auto pdf = args.Option("pdf");
    const auto escpos = args.Option("escpos");
    const auto printer = args.Option("printer");
    const int outputs = (pdf ? 1 : 0) + (escpos ? 1 : 0) + (printer ? 1 : 0);
    if (args.Positional().size() != 1 || !templateName || templateName->empty() || outputs != 1) {
        *context.Err << "veskctl print: give one document number, --template NAME and one of "
                        "--pdf FILE, --escpos FILE, --printer NAME\n";
        return 2;
    }
    const auto columns = args.Option("columns") ? Number(*args.Option("columns")) : 0;
    if (!columns || *columns < 0 || *columns > 80) {
        *context.Err << "veskctl print: --columns needs a number of characters\n";
        return 2;
    }
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "print", exitCode);
    if (!database) {
        return exitCode;
    }
    TDbConnection& connection = *database;
    TCommandRoot command(connection, "veskctl");
    if (!command.Ok()) {
        *context.Err << "veskctl print: the managers could not be started\n";
        return 1;
    }
    TAppRoot& root = command.Root();
    TTableManager& tables = *root.Tables();
    IDocEnvironment& environment = *root.DocEnvironment();
    TDocManager& documents = *root.Documents();
    TPartnerManager& partners = *root.Partners();
    TPrintManager& templates = *root.Printing();

    const std::string& number = args.Positional().front();
    const auto id = Number(number);
    auto document = id ? documents.Load(*id) : documents.Load(number);
    if (!document) {
        *context.Err << "veskctl print: there is no document " << number << "\n";
        return 1;
    }

    TmodMain::TContext setup;
    std::filesystem::path reports;
    if (const auto folder = args.Option("reports")) {
        reports = *folder;
    } else {
        reports = TPaths::Build(TPathsEnvironment::FromProcess("VeskPOS")).Reports;
    }
    std::error_code ignored;
    std::filesystem::create_directories(reports, ignored);
    setup.ReportsFolder = reports;
    if (const auto owner = Number(tables.GetVariable("OWNER_ID", false))) {
        if (const auto company = partners.Load(*owner)) {
            setup.Company = ToDocPartner(*company);
            setup.CompanyTaxListed = company->TaxListed;
            setup.TaxNumber = TFursFormat::TaxNumberWithoutPrefix(company->TaxId);
            setup.Documents.UpnQr.Company = *setup.Company;
        }
    }
    setup.Documents.UpnQr.PurposeCode = tables.GetVariable("QR_KODANAMENA", true);
    setup.Documents.UpnQr.CallType = tables.GetVariable("UPNQR_CALL_TYPE", true);
    setup.Documents.LoadProduct = [&](int productId) { return environment.LoadProduct(productId); };
    setup.LoadPartner = [&](int partnerId) -> std::optional<TDocPartner> {
        const auto partner = partners.Load(partnerId);
        return partner ? std::optional(ToDocPartner(*partner)) : std::nullopt;
    };
    setup.UpdatePrintCount = [&](const TDocument& printed) { documents.UpdatePrintCount(printed); };
    setup.FetchTemplate = [&](const std::filesystem::path& target) {
        return templates.LoadTemplateFile(target);
    };

    TQtHeadless::EnsureApplication();
    TQtPageOutput pages;
    TmodMain printing(setup, templates, &pages, nullptr);
    TmodMain::TRun run;
    run.EscPosColumns = *columns;
    std::string bytes;
    if (pdf) {
        run.Device = TmodMain::TDevice::Pdf;
        run.PdfFile = *pdf;
    } else if (escpos) {
        run.Device = TmodMain::TDevice::EscPosBytes;
        run.EscPosBytes = &bytes;
    } else {
        run.Device = TmodMain::TDevice::Printer;
        run.PrinterName = *printer;
    }
    if (!printing.PrintDocumentWith(*document, *templateName, run)) {
        *context.Err << "veskctl print: " << document->DocUniqId() << " was not printed"
                     << (printing.LastJob().Error.empty() ? "" : ": " + printing.LastJob().Error)
                     << "\n";
        return 1;
    }
    if (escpos) {
        std::ofstream file(*escpos, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            *context.Err << "veskctl print: cannot write " << *escpos << "\n";
            return 1;
        }
    }
    if (printer && !printing.LastJob().Completed()) {
        *context.Err << "veskctl print: the printer did not report the end of the job; the "
                        "print count was not stored\n";
        return 1;
    }
    *context.Out << document->DocUniqId() << " printed with " << *templateName << "\n";
    return 0;
}

} // namespace vesk::admin
