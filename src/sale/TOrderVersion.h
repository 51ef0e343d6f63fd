#pragma once

#include <string>

namespace vesk {

class TDocument;

/// What an open order looked like when this till last read or wrote it: its status and its
/// rows. Two tills work on one order in turn; before billing, the till compares the stored
/// order with what it has shown the operator, so an order billed or changed elsewhere is
/// never billed again from a stale copy.
class TOrderVersion {
public:
    /// The same text for two loads of an unchanged stored order; only the stored values
    /// count (what a save rounds away does not).
    [[nodiscard]] static std::string Of(const TDocument& order);
};

} // namespace vesk
