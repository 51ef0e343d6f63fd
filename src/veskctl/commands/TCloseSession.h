#pragma once
// The managers a close command works on, over the command's connection, in the name of an
// operator login (`--operator`, "veskctl" by default).

#include "data/TTableManager.h"
#include "documents/TDbDocEnvironment.h"
#include "documents/TDocManager.h"
#include "journal/TDocManagerPosDocuments.h"
#include "journal/TPosManager.h"
#include "platform/TSystemClock.h"

#include <set>
#include <string>

namespace vesk {
class TDbConnection;
}

namespace vesk::admin {

class TCloseSession {
public:
    TCloseSession(TDbConnection& connection, const std::string& operatorLogin);

    [[nodiscard]] TPosManager& Pos() { return pos_; }
    [[nodiscard]] TTableManager& Tables() { return tables_; }

    /// The options every close command takes besides the server's.
    [[nodiscard]] static std::set<std::string> ValueOptions();

private:
    TSystemClock clock_;
    TTableManager tables_;
    TDbDocEnvironment environment_;
    TDocManager documents_;
    TDocManagerPosDocuments posDocuments_;
    TPosManager pos_;
};

} // namespace vesk::admin
