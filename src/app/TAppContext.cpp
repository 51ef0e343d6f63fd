#include "app/TAppContext.h"

#include "app/TUser.h"
#include "app/TUserManager.h"
#include "data/TTableManager.h"
#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "pos/TThemeManager.h"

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
        Tables.reset();
        Users.reset();
        Theme.reset();
        // Freed last: the managers above may still read it while they go.
        Settings.reset();
    } catch (const std::exception& error) {
        LogMessage(4, std::string("(DisconnectManagers) ") + error.what());
    }
}

} // namespace vesk
