#pragma once

#include "data/Money.h"

#include <string>

namespace vesk {

class TAppSettings;
class TTableManager;
class TUser;

/// What the till-closing screens follow: the workstation, the shared settings of the close
/// and the operator.
struct TTillCloseSettings {
    int WorkstationId = 0;   ///< the row's station and whose closes bound the period
    int FinishDocTypeId = 0; ///< above 0: only documents of this type (or of type 0)
    bool HidePosStatus = false;
    bool CloseDailyForAll = false;
    bool FinishAddCents = false;
    bool AutoMaximum = false;
    Money AutoMaximumValue;
    bool FinishLogOff = false;
    bool InvertTransaction = false;
    bool Preview = false;
    bool UsePosCounters = false;
    std::string Login;
    std::string FullName;
    /// Power users and administrators see the till status even when it is hidden.
    bool SeesHiddenStatus = false;

    /// The settings as loaded after the login, `USE_POS_COUNTERS` from the variables.
    [[nodiscard]] static TTillCloseSettings Read(const TAppSettings& settings,
                                                 TTableManager& tables, const TUser& user);
};

} // namespace vesk
