#include "app/TAppContext.h"

#include "app/TUser.h"
#include "app/TUserManager.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "partners/TPartnerManager.h"
#include "pos/ILayoutStore.h"
#include "pos/TThemeManager.h"
#include "stock/TProductSearch.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"

namespace vesk {

TAppContext::TAppContext() = default;

TAppContext::~TAppContext() {
    DisconnectManagers();
    Connection.Disconnect();
}

TUser* TAppContext::CurrentUser() const {
    return Users ? &Users->CurrentUser() : nullptr;
}

void TAppContext::DisconnectManagers() {
    try {
        // The client thread posts to the user interface: stop it before anything it reaches.
        if (Mqtt)
            Mqtt->Stop();
        Mqtt.reset();
        // Its thread has a connection of its own; stop it before the program's goes.
        ProductSearch.reset();
        // The fiscal client reaches the document and table managers: it goes before them.
        DavBlag.reset();
        Partners.reset();
        Documents.reset();
        DocEnvironment.reset();
        Stock.reset();
        StockTables.reset();
        Tables.reset();
        Users.reset();
        Layouts.reset();
        Theme.reset();
        // Freed last: the managers above may still read it while they go.
        Settings.reset();
    } catch (const std::exception& error) {
        LogMessage(4, std::string("(DisconnectManagers) ") + error.what());
    }
}

} // namespace vesk
