#include "app/TAppContext.h"

#include "journal/IPosEventSender.h"
#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "pos/ILayoutStore.h"
#include "pos/TThemeManager.h"

namespace vesk {

TAppContext::TAppContext() = default;

TAppContext::~TAppContext() {
    DisconnectManagers();
    Connection.Disconnect();
}

TAppRoot& TAppContext::CreateRoot() {
    Root = std::make_unique<TAppRoot>(*Settings, Connection, Clock);
    return *Root;
}

void TAppContext::DisconnectManagers() {
    try {
        // The client thread posts to the user interface: stop it before anything it reaches.
        if (Mqtt)
            Mqtt->Stop();
        if (Root) {
            Root->SetCommandSender({});
            Root->SetPosEventSender(nullptr);
        }
        PosEvents.reset();
        Mqtt.reset();
        Root.reset();
        Layouts.reset();
        Theme.reset();
        // Freed last: the managers above may still read it while they go.
        Settings.reset();
    } catch (const std::exception& error) {
        LogMessage(4, std::string("(DisconnectManagers) ") + error.what());
    }
}

} // namespace vesk
