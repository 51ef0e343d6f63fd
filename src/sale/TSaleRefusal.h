#pragma once

namespace vesk {

/// Why an edit of the working document was refused; the screen shows the matching message.
enum class TSaleRefusal {
    None,
    NoRow,
    /// A line without a catalogue price takes no discount.
    FreePrice,
    /// A line with quantity 0 (the divider) has no amount to divide.
    ZeroQuantity,
    /// A document whose total is 0 takes no discount in money.
    ZeroTotal,
};

} // namespace vesk
