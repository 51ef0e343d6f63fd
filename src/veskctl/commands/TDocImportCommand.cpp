/*
 * Implements doc import, which reads one XML document from a file or standard input and refuses
 * text over kMaxXmlBytes. It opens the database, starts a TDocXmlSession and parses the text into
 * a document. It then clears the document's identity, recalculates its totals and saves it through
 * the document manager. Errors before the database is opened exit 2 or 1; any later failure exits
 * 1. Success prints the new number, id, item count and total.
 */
#include "veskctl/commands/TDocImportCommand.h"

#include "data/TDbConnection.h"
#include "data/TMoneyFormatter.h"
#include "documents/DocSqlValues.h"
#include "veskctl/commands/TDocXmlSession.h"
#include "veskctl/commands/TServerOptions.h"

#include <fstream>
#include <iterator>
#include <ostream>

namespace vesk::admin {
namespace {

// Documents come from outside; a few megabytes is far more than any real one.
constexpr std::size_t kMaxXmlBytes = 16 * 1024 * 1024;

} // namespace

std::set<std::string> TDocImportCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "user"});
    return names;
}

int TDocImportCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    if (args.Positional().size() != 1) {
        *context.Err << "veskctl doc import: give one XML file (- for standard input)\n";
        return 2;
    }
    const auto& file = args.Positional().front();
    std::string text;
    if (file == "-") {
        // "-" reads standard input to its end; the size limit is checked only after the whole text
        // is in memory, as for a file.
        text.assign(std::istreambuf_iterator<char>(*context.In), {});
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *context.Err << "veskctl doc import: cannot read " << file << "\n";
            return 1;
        }
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    if (text.size() > kMaxXmlBytes) {
        *context.Err << "veskctl doc import: " << file << " is too large\n";
        return 1;
    }
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "doc import", exitCode);
    if (!database)
        return exitCode;
    // The --user value is the session's user; without it the session runs as veskctl.
    TDocXmlSession session(*database, args.Option("user").value_or("veskctl"));
    if (!session.Ok()) {
        *context.Err << "veskctl doc import: the managers could not be started\n";
        return 1;
    }
    // With --ean the XML is parsed in its bar-code form, and a null result means the text was
    // rejected, with details left to the log.
    auto document = session.Xml().DocumentFromXmlStr(text, args.Flag("ean"));
    if (!document) {
        *context.Err << "veskctl doc import: " << file
                     << " is not a document this database accepts (see the log)\n";
        return 1;
    }
    for (const auto& message : document->Errors)
        *context.Err << "warning: " << message << "\n";
    // A document from elsewhere is new here: this database numbers it, and its totals are
    // those of the items it kept.
    document->Uniq = 0;
    document->SetDocId(0);
    document->RecalcDocValues();
    // A non-positive id means the save failed; the document's Errors then hold the reasons,
    // printed indented below the message.
    const int id = session.Documents().Save(document.get(), false, false);
    if (id <= 0) {
        *context.Err << "veskctl doc import: the document was not saved\n";
        for (const auto& message : document->Errors)
            *context.Err << "  " << message << "\n";
        return 1;
    }
    *context.Out << "document: " << document->DocUniqId() << "\n"
                 << "id: " << id << "\n"
                 << "items: " << document->ItemCount() << "\n"
                 << "total: "
                 << MoneyText(document->ValueRetailWithTax.Round(2, RoundingMode::TiesToEven))
                 << "\n";
    return 0;
}

} // namespace vesk::admin
