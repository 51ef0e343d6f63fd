/*
 * Implements doc export: it opens the database through TServerOptions, starts a TDocXmlSession and
 * loads one document by header id or by document number. It then writes the document's XML to
 * standard output. A wrong argument count exits 2, while an unstarted session or an unknown
 * document exits 1; when OpenDatabase fails, its own exit code is returned.
 */
#include "veskctl/commands/TDocExportCommand.h"

#include "data/TDbConnection.h"
#include "veskctl/commands/TDocXmlSession.h"
#include "veskctl/commands/TServerOptions.h"

#include <charconv>
#include <ostream>

namespace vesk::admin {

std::set<std::string> TDocExportCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert("database");
    return names;
}

int TDocExportCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    if (args.Positional().size() != 1) {
        *context.Err << "veskctl doc export: give one document number\n";
        return 2;
    }
    const auto& number = args.Positional().front();
    int exitCode = 0;
    const auto database = TServerOptions::OpenDatabase(args, context, "doc export", exitCode);
    if (!database)
        return exitCode;
    TDocXmlSession session(*database, "veskctl");
    if (!session.Ok()) {
        *context.Err << "veskctl doc export: the managers could not be started\n";
        return 1;
    }
    std::unique_ptr<TDocument> document;
    int id = 0;
    // A NUMBER that parses completely as an int is a header id; anything else is looked up as a
    // document number. For example, 2024-01-00042 stops parsing at the first '-', and "42abc" does
    // not reach the end either, so both go to the number lookup.
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), id);
    if (error == std::errc() && end == number.data() + number.size())
        document = session.Documents().Load(id);
    else
        document = session.Documents().Load(number);
    if (!document) {
        *context.Err << "veskctl doc export: there is no document " << number << "\n";
        return 1;
    }
    *context.Out << session.Xml().DocumentToXmlStr(*document, args.Flag("ean"));
    // Messages left in the document's Errors go to standard error after the XML, so standard
    // output carries only the XML and the exit code stays 0.
    for (const auto& message : document->Errors)
        *context.Err << "warning: " << message << "\n";
    return 0;
}

} // namespace vesk::admin
