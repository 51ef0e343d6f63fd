#pragma once

#include "partners/TPaymentType.h"

#include <string>

namespace vesk {

/// A rule that labels payments: every payment of the direction and partner (every partner
/// when `PartnerId` is 0) gets `Tags` when it is saved. A row of `tags_rules`.
class TTagRule {
public:
    std::string Notes;
    std::string Tags; ///< each tag followed by ";"
    TPaymentType PaymentDirection = TPaymentType::ptIncoming;
    int PartnerId = 0;
    int Id = 0; ///< 0 for a rule never saved
};

} // namespace vesk
