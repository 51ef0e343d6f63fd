/*
 * Builds the translated start-up error text from the first non-empty reason, then appends the path
 * of the INI file. The reason is tried in this order: the INI error, then the connection's last
 * error, then the host:port pair.
 */
#include "app/TDbFailureMessage.h"

#include "config/TDbSettings.h"
#include "data/TDbConnection.h"
#include "pos/Tr.h"

namespace vesk {

QString TDbFailureMessage::Text(const TDbSettings& settings, const TDbConnection& connection,
                                const std::filesystem::path& iniFile) {
    std::string reason = settings.IniError;
    if (reason.empty())
        reason = connection.LastError();
    if (reason.empty())
        reason = settings.Host + ":" + std::to_string(settings.Port);
    return Tr("Povezava z bazo podatkov ni uspela: ") + QString::fromStdString(reason) + "\n\n"
           + Tr("Nastavitve povezave so v razdelku [Server] datoteke ")
           + QString::fromStdString(iniFile.string());
}

} // namespace vesk
