#pragma once

#include "data/Money.h"

#include <string>
#include <vector>

namespace vesk {

/// One payment the operator entered while finishing a sale: a mode and the amount paid with
/// it. It becomes a partner payment once the document is saved.
struct TSalePayment {
    int ModeId = 0;
    std::string ModeDescription;
    /// The mode's parameter words ("CASH", "CREDIT_CARD", "TRR", ...).
    std::vector<std::string> Params;
    Money Value;
};

} // namespace vesk
