/*
 * Sends a support message as a text message to the configured number, and reports false without
 * sending when no number is set.
 */
#include "partners/TSmsSupportNotifier.h"

#include "data/TTableManager.h"

namespace vesk {

TSmsSupportNotifier::TSmsSupportNotifier(TTableManager& tables, std::string phoneNumber)
    : tables_(tables)
    , phoneNumber_(std::move(phoneNumber)) {}

bool TSmsSupportNotifier::NotifySupport(const std::string& text) {
    // An empty number is not passed on to SendSMS at all.
    if (phoneNumber_.empty())
        return false;
    return tables_.SendSMS(phoneNumber_, text);
}

} // namespace vesk
