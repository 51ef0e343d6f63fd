/*
 * Each read fetches the variable from the store with its cached flag set and converts the text by
 * one rule. Each write turns the value into text and goes through WriteText, the single place that
 * records a failure.
 */
#include "config/TVariableRules.h"

#include "config/IVariableStore.h"
#include "config/TLocaleFormat.h"

#include <charconv>

namespace vesk {

int TVariableRules::ParseInt(std::string_view text, int defaultValue) {
    // Spaces and tabs at both ends and one leading '+' are dropped before parsing, since
    // from_chars accepts neither; " +42 " gives 42.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left after the number ("42x"), an empty or sign-only text and a value beyond int all
    // give defaultValue.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return defaultValue;
    return value;
}

bool TVariableRules::IsOne(std::string_view name) {
    // Only the exact text "1" is true; "01" or " 1" are false.
    return store_.GetVariable(std::string(name), true) == "1";
}

bool TVariableRules::NotZero(std::string_view name) {
    // Any text but "0" is true, so "00" and an empty text are true.
    return store_.GetVariable(std::string(name), true) != "0";
}

int TVariableRules::Int(std::string_view name, int defaultValue) {
    return ParseInt(store_.GetVariable(std::string(name), true), defaultValue);
}

float TVariableRules::Num(std::string_view name, float defaultValue) {
    const auto value = TLocaleFormat::ParseNumber(store_.GetVariable(std::string(name), true));
    return value ? static_cast<float>(*value) : defaultValue;
}

std::chrono::seconds TVariableRules::Time(std::string_view name,
                                          std::chrono::seconds defaultValue) {
    return TLocaleFormat::ParseTime(store_.GetVariable(std::string(name), true)).value_or(defaultValue);
}

std::string TVariableRules::Text(std::string_view name) {
    return store_.GetVariable(std::string(name), true);
}

void TVariableRules::WriteBool(std::string_view name, bool value, bool refreshCache) {
    WriteText(name, value ? "1" : "0", refreshCache);
}

void TVariableRules::WriteInt(std::string_view name, long long value, bool refreshCache) {
    WriteText(name, std::to_string(value), refreshCache);
}

void TVariableRules::WriteNum(std::string_view name, float value, bool refreshCache) {
    WriteText(name, TLocaleFormat::FloatToText(value), refreshCache);
}

void TVariableRules::WriteTime(std::string_view name, std::chrono::seconds value,
                               bool refreshCache) {
    WriteText(name, TLocaleFormat::FormatTime(value), refreshCache);
}

void TVariableRules::WriteText(std::string_view name, std::string_view value, bool refreshCache) {
    // failed_ is only ever set, never cleared, so it reports any failure since construction.
    if (!store_.SetVariable(std::string(name), std::string(value), refreshCache))
        failed_ = true;
}

} // namespace vesk
