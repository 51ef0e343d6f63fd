/*
 * Checks that the shared database server can be reached with the till's session settings.
 * Connection parameters come either from the injected source or, when --ini was given, from the
 * ini file through TServerOptions. After connecting it runs one query for the version, the current
 * database and the session character sets, and it treats anything other than one row with cp1250
 * and unconverted results as a failure.
 */
#include "veskctl/commands/TCheckCommand.h"

#include "data/ExecQuery.h"
#include "data/TDbConnection.h"
#include "veskctl/commands/TServerOptions.h"

#include <ostream>

namespace vesk::admin {

// The default source reads the server options plus --database.
TCheckCommand::TCheckCommand()
    : source_(&TCheckCommand::FromServerOptions) {}

// Any callable matching TParamsSource can replace where the parameters come from.
TCheckCommand::TCheckCommand(TParamsSource source)
    : source_(std::move(source)) {}

std::set<std::string> TCheckCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert("database");
    return names;
}

std::optional<TConnectionParams> TCheckCommand::FromServerOptions(const TAdminArgs& args,
                                                                  std::string& error) {
    auto params = TServerOptions::Resolve(args, error);
    if (params)
        params->Database = args.Option("database").value_or("");
    return params;
}

int TCheckCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    std::string error;
    // An --ini file takes precedence and bypasses source_ entirely.
    const auto params = context.IniFile.empty() ? source_(args, error)
                                                : TServerOptions::Resolve(args, context, error);
    if (!params) {
        *context.Err << "veskctl check: " << error << "\n";
        // Unusable parameters count as wrong usage (2), not as a connection failure (1).
        return 2;
    }
    const std::string server = params->Host + ":" + std::to_string(params->Port);
    TDbConnection connection(*params);
    if (!connection.Connect()) {
        *context.Err << "veskctl check: cannot connect to " << server << ": "
                     << connection.LastError() << "\n";
        return 1;
    }
    TQuery query(&connection);
    // Exactly one row is required; any other count is reported as no answer.
    if (!ExecQuery(&query, "Select VERSION() AS V, DATABASE() AS D, "
                           "@@character_set_client AS C, @@character_set_results AS R")
        || query.RowCount() != 1) {
        *context.Err << "veskctl check: connected to " << server
                     << " but the server did not answer: " << query.LastError() << "\n";
        return 1;
    }
    // The till relies on a cp1250 session with unconverted results.
    if (query.AsText("C") != "cp1250" || !query.IsNull("R")) {
        *context.Err << "veskctl check: the session did not switch to cp1250 (client "
                     << query.AsText("C") << ")\n";
        return 1;
    }
    *context.Out << "server: " << server << "\n"
                 << "server version: " << query.AsText("V") << "\n"
                 << "database: " << query.AsOptionalText("D").value_or("(none)") << "\n"
                 << "session code page: cp1250\n";
    return 0;
}

} // namespace vesk::admin
