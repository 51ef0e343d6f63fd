#include "veskctl/commands/TCommandRoot.h"

#include "config/TBuildConfig.h"

namespace vesk::admin {

TCommandRoot::TCommandRoot(TDbConnection& connection, const std::string& operatorLogin,
                           TAppRoot::TUpTo last, TSaves saves)
    : settings_(TBuildConfig::FromBuild())
    , root_(settings_, connection, clock_) {
    root_.SetApplicationTitle("veskctl");
    // A command lives for a moment: the variables it reads will not change under it.
    root_.HoldVariables();
    root_.CreateUserManager(false);
    root_.UseOperator(operatorLogin);
    if (saves == TSaves::Processed)
        root_.EnableDocProcessing({});
    ok_ = root_.ConnectManagers(last);
}

} // namespace vesk::admin
