#pragma once

#include <string>

namespace vesk {

/// Tells the support staff about a fault that needs a person, such as a partner that did
/// not reach a satellite database. Production sends a short text message; without a
/// notifier nothing is sent.
class ISupportNotifier {
public:
    virtual ~ISupportNotifier() = default;
    /// False when the message could not be handed on.
    virtual bool NotifySupport(const std::string& text) = 0;
};

} // namespace vesk
