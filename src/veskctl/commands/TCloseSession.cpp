#include "veskctl/commands/TCloseSession.h"

#include "veskctl/commands/TServerOptions.h"

namespace vesk::admin {

TCloseSession::TCloseSession(TDbConnection& connection, const std::string& operatorLogin)
    : tables_(connection, clock_)
    , environment_(&connection, operatorLogin)
    , documents_(&connection, &environment_)
    , posDocuments_(connection, documents_)
    // No broker here: the tills pick the close up with their next status refresh.
    , pos_(connection, tables_, posDocuments_, nullptr, clock_) {}

std::set<std::string> TCloseSession::ValueOptions() {
    auto names = TServerOptions::Names();
    names.insert({"database", "operator"});
    return names;
}

} // namespace vesk::admin
