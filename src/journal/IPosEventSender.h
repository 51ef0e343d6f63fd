#pragma once

#include <string>

namespace vesk {

/// Tells the other tills that the journal changed (a close or a cash movement), so their
/// till status follows. The messaging layer implements it.
class IPosEventSender {
public:
    virtual ~IPosEventSender() = default;
    /// False when the event could not be sent; the close stands either way.
    [[nodiscard]] virtual bool SendPosEvent(const std::string& userRealName) = 0;
};

} // namespace vesk
