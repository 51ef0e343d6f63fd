#pragma once
// The sale screen's status actions over the till's fiscal client, resender and settings.

#include "sale/ISaleStatusServices.h"

#include <functional>
#include <string>

namespace vesk {

class TAppSettings;
class TDavBlag;
class TFursResender;
class TTableManager;

class TSaleStatusServices : public ISaleStatusServices {
public:
    /// None is owned; `DavBlag` and `Resender` may be null (no fiscal client).
    struct TParts {
        TDavBlag* DavBlag = nullptr;
        TFursResender* Resender = nullptr;
        TTableManager* Tables = nullptr;
        TAppSettings* Settings = nullptr;
        std::string ApplicationTitle = "VeskPOS";
        std::function<std::string()> Operator;
        /// Writes the workstation settings (after the invoice-book mode changed).
        std::function<bool()> SaveLocalSettings;
        std::function<TRemoteHelpOutcome()> RemoteHelp;
    };

    explicit TSaleStatusServices(TParts parts);

    [[nodiscard]] bool FiscalActive() override;
    [[nodiscard]] bool Echo(std::string& answer) override;
    [[nodiscard]] TFiscalStatus FiscalStatus() override;
    [[nodiscard]] int CountUnconfirmed() override;
    int SendUnconfirmed(const TProgress& progress) override;
    [[nodiscard]] bool BookMode() override;
    bool SetBookMode(bool book) override;
    [[nodiscard]] bool CountersOnLogOff() override;
    void LoggedOff() override;
    [[nodiscard]] TRemoteHelpOutcome StartRemoteHelp() override;

private:
    TParts parts_;
};

} // namespace vesk
