/*
 * Rules for a typed counter reading. "CLEAR" in params restarts from zero, "FREE" accepts a
 * reading below the stored one, and each flag is found anywhere in params as a substring.
 */
#include "journal/TCounterRules.h"

namespace vesk {
namespace {

bool HasFlag(const std::string& params, const char* flag) {
    return params.find(flag) != std::string::npos;
}

} // namespace

int TCounterRules::StartReading(int stored, const std::string& params) {
    return HasFlag(params, "CLEAR") ? 0 : stored;
}

bool TCounterRules::IsAccepted(int stored, int typed, const std::string& params) {
    return typed >= stored || HasFlag(params, "FREE");
}

std::string TCounterRules::RefusalText(const std::string& description) {
    return "Števec " + description + " ni pravilen!";
}

} // namespace vesk
