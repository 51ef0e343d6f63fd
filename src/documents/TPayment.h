#pragma once

#include <string>
#include <utility>

namespace vesk {

/// A payment mode (a row of the payment mode table).
struct TPayment {
    int Id = 0;
    std::string Description;
    std::string Properties; // tokens such as "CASH", "CREDIT_CARD", "TRR", "UNPAYED"

    TPayment() = default;
    TPayment(int id, std::string description, std::string properties)
        : Id(id)
        , Description(std::move(description))
        , Properties(std::move(properties)) {}
};

} // namespace vesk
