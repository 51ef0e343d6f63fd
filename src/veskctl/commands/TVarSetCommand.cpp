#include "veskctl/commands/TVarSetCommand.h"

#include "config/IVariableStore.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "veskctl/commands/TCommandRoot.h"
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
    int exitCode = 0;
    const auto connection = TServerOptions::OpenDatabase(args, context, "var set", exitCode);
    if (!connection)
        return exitCode;
    TCommandRoot command(*connection, "veskctl", TAppRoot::TUpTo::Tables);
    TTableManager& tables = *command.Root().Tables();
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
