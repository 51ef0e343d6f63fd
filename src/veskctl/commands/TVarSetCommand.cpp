#include "veskctl/commands/TVarSetCommand.h"

#include "config/IVariableStore.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "platform/TSystemClock.h"
#include "veskctl/commands/TServerOptions.h"

#include <istream>
#include <ostream>

namespace vesk::admin {

std::set<std::string> TVarSetCommand::ValueOptions() const {
    auto names = TServerOptions::Names();
    names.insert("database");
    return names;
}

int TVarSetCommand::Run(const TAdminArgs& args, const TAdminContext& context) {
    if (args.Positional().size() != 2 || args.Positional()[0].empty()) {
        *context.Err << "usage: veskctl " << Usage() << "\n";
        return 2;
    }
    const std::string& name = args.Positional()[0];
    std::string value = args.Positional()[1];
    if (value == "-") {
        value.clear();
        if (context.In)
            std::getline(*context.In, value);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
    }
    std::string error;
    auto params = TServerOptions::Resolve(args, context, error);
    if (!params) {
        *context.Err << "veskctl var set: " << error << "\n";
        return 2;
    }
    if (params->Database.empty()) {
        *context.Err << "veskctl var set: --database DB is required\n";
        return 2;
    }
    TDbConnection connection(*params);
    if (!connection.Connect()) {
        *context.Err << "veskctl var set: cannot connect: " << connection.LastError() << "\n";
        return 1;
    }
    TSystemClock clock;
    TTableManager tables(connection, clock);
    if (!tables.SetVariable(name, value, true)) {
        *context.Err << "veskctl var set: variable " << name << " was not stored\n";
        return 1;
    }
    if (IsSecretVariable(name))
        *context.Out << name << " stored (secret, not shown)\n";
    else
        *context.Out << name << " = " << value << "\n";
    return 0;
}

} // namespace vesk::admin
