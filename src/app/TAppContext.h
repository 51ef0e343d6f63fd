#pragma once
// The process-wide objects of the till, each once, created in start-up order and destroyed
// in the reverse order: whatever reads the settings root goes before it. The managers come
// from the composition root; this adds what only the till has (folders, key, theme, layouts,
// messaging).

#include "config/TAppSettings.h"
#include "config/TPaths.h"
#include "config/TScrambleKey.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "platform/TSystemClock.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace vesk {

class ILayoutStore;
class IPosEventSender;
class TMqttManager;
class TThemeManager;

class TAppContext {
public:
    TAppContext();
    ~TAppContext();
    TAppContext(const TAppContext&) = delete;
    TAppContext& operator=(const TAppContext&) = delete;

    // Created in this order (each by the start-up step that needs it).
    std::unique_ptr<TAppSettings> Settings;
    TPaths Paths;
    std::filesystem::path IniPath;
    std::optional<TScrambleKey> ScrambleKey;
    TDbConnection Connection; ///< `dbMain`
    TSystemClock Clock;
    std::unique_ptr<TThemeManager> Theme;
    std::unique_ptr<ILayoutStore> Layouts; ///< dialog layouts in the INI file
    std::unique_ptr<TAppRoot> Root;        ///< every manager, made by `CreateRoot`
    std::unique_ptr<TMqttManager> Mqtt;
    std::unique_ptr<IPosEventSender> PosEvents; ///< the till journal's events, over `Mqtt`
    bool DiagnosticMode = false;

    /// Makes the composition root on the settings, connection and clock above.
    TAppRoot& CreateRoot();

    [[nodiscard]] const TScrambleKey* Key() const { return ScrambleKey ? &*ScrambleKey : nullptr; }
    /// The logged-in operator; the empty user before the first login. Null before the user
    /// manager exists.
    [[nodiscard]] TUser* CurrentUser() const { return Root ? Root->CurrentUser() : nullptr; }

    // The managers, null until the start-up made them.
    [[nodiscard]] TUserManager* Users() const { return Root ? Root->Users() : nullptr; }
    [[nodiscard]] TTableManager* Tables() const { return Root ? Root->Tables() : nullptr; }
    [[nodiscard]] TPartnerManager* Partners() const { return Root ? Root->Partners() : nullptr; }
    [[nodiscard]] TDocManager* Documents() const { return Root ? Root->Documents() : nullptr; }
    [[nodiscard]] TStockManager* Stock() const { return Root ? Root->Stock() : nullptr; }
    [[nodiscard]] TDavBlag* DavBlag() const { return Root ? Root->DavBlag() : nullptr; }
    [[nodiscard]] TFursResender* Resender() const { return Root ? Root->Resender() : nullptr; }
    [[nodiscard]] TProductSearch* ProductSearch() const {
        return Root ? Root->ProductSearch() : nullptr;
    }

    /// Frees the managers in the documented order (the settings root last of all).
    void DisconnectManagers();
};

} // namespace vesk
