#pragma once

#include <string>
#include <string_view>

namespace vesk {

/// Which way the money of a partner payment moves. `ptUndefined` only filters lists (both
/// directions); a stored payment is always one of the other two.
enum class TPaymentType { ptOutgoing, ptIncoming, ptUndefined };

/// The stored `OUTGOING` flag: "1" for money the business pays, "0" for anything else.
[[nodiscard]] inline std::string OutgoingFlag(TPaymentType direction) {
    return direction == TPaymentType::ptOutgoing ? "1" : "0";
}

/// A stored flag read back: only "1" is outgoing; "0", an empty value or anything else is
/// incoming, so a row the back office left unset still counts as money received.
[[nodiscard]] inline TPaymentType PaymentTypeFromFlag(std::string_view flag) {
    return flag == "1" ? TPaymentType::ptOutgoing : TPaymentType::ptIncoming;
}

} // namespace vesk
