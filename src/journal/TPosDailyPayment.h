#pragma once

#include "data/Money.h"

#include <string>

namespace vesk {

/// One line of a close's breakdown by payment mode.
struct TPosDailyPayment {
    int PaymentMode = 0;
    std::string Description;
    Money Value;
};

} // namespace vesk
