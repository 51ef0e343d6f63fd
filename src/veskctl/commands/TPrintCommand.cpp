/*
 * Prints one stored document through the application's print module, without the till. Run
 * validates the arguments, opens the database and starts TCommandRoot as "veskctl". It loads the
 * document by numeric id or by number text and points the root's print devices at a Qt page output
 * using the reports folder. It then sets up a TmodMain::TRun for exactly one target: a PDF file,
 * an in-memory ESC/POS byte buffer, or a named printer. ESC/POS bytes reach their file only after
 * a successful print.
 */
#include "veskctl/commands/TPrintCommand.h"

#include "config/TPaths.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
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

// Accepts only an int that fills the whole text: "42" gives 42, while "42x", empty text, a leading
// "+" or an out-of-range value give none.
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
    // Exactly one output is required; for example --pdf together with --printer makes outputs 2
    // and is rejected.
    const int outputs = (pdf ? 1 : 0) + (escpos ? 1 : 0) + (printer ? 1 : 0);
    if (args.Positional().size() != 1 || !templateName || templateName->empty() || outputs != 1) {
        *context.Err << "veskctl print: give one document number, --template NAME and one of "
                        "--pdf FILE, --escpos FILE, --printer NAME\n";
        return 2;
    }
    // Without --columns the count is 0. With it, text that is not a number or falls outside 0..80
    // is a usage error.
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
    TDocManager& documents = *root.Documents();

    const std::string& number = args.Positional().front();
    const auto id = Number(number);
    // Text that parses as an int is looked up as the document's id, anything else as its number
    // text; "1503" goes by id, "R-15" by number. An all-digit number is therefore always taken as
    // an id.
    auto document = id ? documents.Load(*id) : documents.Load(number);
    if (!document) {
        *context.Err << "veskctl print: there is no document " << number << "\n";
        return 1;
    }

    TPrintFolders folders;
    if (const auto folder = args.Option("reports")) {
        folders.Reports = *folder;
    } else {
        // Without --reports the folder comes from the path layout built from the process
        // environment under the "VeskPOS" name.
        folders.Reports = TPaths::Build(TPathsEnvironment::FromProcess("VeskPOS")).Reports;
    }
    // The Qt application is ensured before the page output object is constructed and handed to the
    // root.
    TQtHeadless::EnsureApplication();
    TQtPageOutput pages;
    // The root keeps a pointer to pages, which lives on this stack frame until Run returns, past
    // every use of the print module.
    root.SetPrintDevices(&pages, nullptr, folders);
    TmodMain* module = root.PrintModule();
    if (module == nullptr) {
        *context.Err << "veskctl print: printing could not be set up\n";
        return 1;
    }
    TmodMain& printing = *module;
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
    // On failure the last job's error text, when there is one, follows the message after a colon.
    if (!printing.PrintDocumentWith(*document, *templateName, run)) {
        *context.Err << "veskctl print: " << document->DocUniqId() << " was not printed"
                     << (printing.LastJob().Error.empty() ? "" : ": " + printing.LastJob().Error)
                     << "\n";
        return 1;
    }
    if (escpos) {
        // Binary mode with truncation writes the collected bytes unchanged over any older file;
        // the flush result also catches a file that failed to open.
        std::ofstream file(*escpos, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) {
            *context.Err << "veskctl print: cannot write " << *escpos << "\n";
            return 1;
        }
    }
    // A printer run that returned true still fails when the job was not reported completed,
    // because the print count is stored only then.
    if (printer && !printing.LastJob().Completed()) {
        *context.Err << "veskctl print: the printer did not report the end of the job; the "
                        "print count was not stored\n";
        return 1;
    }
    *context.Out << document->DocUniqId() << " printed with " << *templateName << "\n";
    return 0;
}

} // namespace vesk::admin
