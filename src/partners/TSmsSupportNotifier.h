#pragma once

#include "partners/ISupportNotifier.h"

#include <string>

namespace vesk {

class TTableManager;

/// Sends support messages as text messages through the table manager's message service to
/// the support phone number from the settings. Without a number nothing is sent.
class TSmsSupportNotifier final : public ISupportNotifier {
public:
    /// `tables` is not owned and must outlive the notifier.
    TSmsSupportNotifier(TTableManager& tables, std::string phoneNumber);

    bool NotifySupport(const std::string& text) override;

private:
    TTableManager& tables_;
    std::string phoneNumber_;
};

} // namespace vesk
