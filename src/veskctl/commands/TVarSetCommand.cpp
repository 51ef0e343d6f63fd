#include "veskctl/commands/TVarSetCommand.h"

#include "config/IVariableStore.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "platform/Cp1250.h"
#include "veskctl/commands/TCommandRoot.h"
#include "veskctl/commands/TServerOptions.h"

#include <istream>
#include <iterator>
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
        // All of standard input (a certificate, a settings text), without the one line
        // break that ends what echo or a file gives.
        value.clear();
        if (context.In)
            value.assign(std::istreambuf_iterator<char>(*context.In),
                         std::istreambuf_iterator<char>());
        if (value.ends_with("\r\n"))
            value.resize(value.size() - 2);
        else if (value.ends_with('\n'))
            value.pop_back();
    }
    // The database keeps cp1250: a character it lacks would be stored as "?" while the
    // command reported the original.
    if (!IsValidUtf8(value) || Cp1250ToUtf8(Utf8ToCp1250(value)) != value) {
        *context.Err << "veskctl var set: the value holds characters the database's code "
                        "page (cp1250) cannot store\n";
        return 2;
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
