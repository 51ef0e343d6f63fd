#pragma once
// The process-wide objects of the till, each once, created in start-up order and destroyed
// in the reverse order: whatever reads the settings root goes before it.

#include "config/TAppSettings.h"
#include "config/TPaths.h"
#include "config/TScrambleKey.h"
#include "data/TDbConnection.h"
#include "platform/TSystemClock.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace vesk {

class IDocEnvironment;
class ILayoutStore;
class TDavBlag;
class TDocManager;
class TMqttManager;
class TPartnerManager;
class TProductSearch;
class TStockManager;
class TTableManagerStockTables;
class TThemeManager;
class TTableManager;
class TUser;
class TUserManager;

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
    std::unique_ptr<TUserManager> Users;
    std::unique_ptr<TTableManager> Tables;
    std::unique_ptr<TPartnerManager> Partners;
    std::unique_ptr<IDocEnvironment> DocEnvironment; ///< what the document rules read
    std::unique_ptr<TDocManager> Documents;
    std::unique_ptr<TTableManagerStockTables> StockTables; ///< the stock manager's view of Tables
    std::unique_ptr<TStockManager> Stock;
    std::unique_ptr<TProductSearch> ProductSearch; ///< the in-memory product index, kept aside
    std::unique_ptr<TDavBlag> DavBlag;             ///< owns the single signing gateway
    std::unique_ptr<TMqttManager> Mqtt;
    bool DiagnosticMode = false;

    [[nodiscard]] const TScrambleKey* Key() const { return ScrambleKey ? &*ScrambleKey : nullptr; }
    /// The logged-in operator; the empty user before the first login. Null before the user
    /// manager exists.
    [[nodiscard]] TUser* CurrentUser() const;

    /// Frees the managers in the documented order (the settings root last of all).
    void DisconnectManagers();
};

} // namespace vesk
