/*
 * Implements db init. It validates --database, resolves the server options and has TSchemaLoader
 * build either the till database or, with --directory, the directory database. --demo is handed to
 * whichever path runs. Argument and server errors exit 2, a failed creation exits 1 with the
 * loader's LastError, and success prints which kind of database was made.
 */
#include "veskctl/commands/TDbInitCommand.h"

#include "data/TSchemaLoader.h"
#include "veskctl/commands/TServerOptions.h"

#include <ostream>

namespace vesk::admin {

std::set<std::string> TDbInitCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert({"database", "schema-dir"});
    return names;
}

int TDbInitCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    const auto database = args.Option("database");
    if (!database || database->empty()) {
        *context.Err << "veskctl db init: --database NAME is required\n";
        return 2;
    }
    if (!TSchemaLoader::IsValidDatabaseName(*database)) {
        *context.Err << "veskctl db init: a database name has only letters, digits and '_'\n";
        return 2;
    }
    std::string error;
    auto server = TServerOptions::Resolve(args, context, error);
    if (!server) {
        *context.Err << "veskctl db init: " << error << "\n";
        return 2;
    }
    const auto schemaFolder =
        args.Option("schema-dir").value_or(TSchemaLoader::DefaultDbFolder().string());
    TSchemaLoader loader(*server, schemaFolder);
    const bool demo = args.Flag("demo");
    const bool directory = args.Flag("directory");
    // Exactly one loader method runs, and both report failure through LastError. The demo suffix
    // printed afterwards names sample rows for the directory path and demo data for the till path.
    const bool created =
        directory ? loader.CreateDirectory(*database, demo) : loader.Create(*database, demo);
    if (!created) {
        *context.Err << "veskctl db init: " << loader.LastError() << "\n";
        return 1;
    }
    *context.Out << (directory ? "directory database " : "database ") << *database << " created"
                 << (demo ? (directory ? " with sample rows" : " with demo data") : "") << "\n";
    return 0;
}

} // namespace vesk::admin
