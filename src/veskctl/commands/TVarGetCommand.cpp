/*
 * Prints one database variable. The argument count is checked before any connection is opened.
 * OpenDatabase then connects, and a command root loaded up to the tables answers FindVariable.
 * Exit 2 means wrong usage; exit 1 means no connection or no such variable.
 */
#include "veskctl/commands/TVarGetCommand.h"

#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <ostream>

namespace vesk::admin {

std::set<std::string> TVarGetCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert("database");
    return names;
}

int TVarGetCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    // An empty name counts as wrong usage, just like a missing or extra argument.
    if (args.Positional().size() != 1 || args.Positional()[0].empty()) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "var get", exitCode);
    // OpenDatabase has already written the reason to context.Err, so only its exit code is passed
    // on.
    if (!connection)
        return exitCode;
    TCommandRoot command(*connection, "veskctl", TAppRoot::TUpTo::Tables);
    TTableManager& tables = *command.Root().Tables();
    const std::string& name = args.Positional()[0];
    const auto value = tables.FindVariable(name);
    if (!value) {
        *context.Err << "veskctl var get: variable " << name << " does not exist\n";
        return 1;
    }
    *context.Out << *value << "\n";
    return 0;
}

} // namespace vesk::admin
