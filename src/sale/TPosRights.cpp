#include "sale/TPosRights.h"

namespace vesk {

bool TPosRights::May(TPosRight right) const {
    // Administrators count as power users everywhere; the settings only hold back the rest.
    const bool power = user_.IsPowerUser || user_.IsAdministrator;
    switch (right) {
    case TPosRight::Storno:
        return power || !settings_.NoStorno;
    case TPosRight::Reprint:
        return power || !settings_.NoReprint;
    case TPosRight::StatusViews:
        return power || !settings_.HidePosStatus;
    case TPosRight::DeleteOrder:
        // Deleting an order loses what the guests had; only an administrator may.
        return user_.IsAdministrator;
    case TPosRight::EditSources:
    case TPosRight::Settings:
    case TPosRight::EditTheme:
    case TPosRight::EditByNumber:
        return power;
    }
    return false;
}

} // namespace vesk
