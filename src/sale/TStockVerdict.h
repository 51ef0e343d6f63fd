#pragma once

#include <string>

namespace vesk {

/// The answer of the stock check, with what the refusal message shows.
struct TStockVerdict {
    bool Allowed = false;
    double Stock = 0;
    double StockKonsigFrom = 0;
    std::string EM;

    [[nodiscard]] static TStockVerdict Allow() { return {true, 0, 0, {}}; }
};

} // namespace vesk
