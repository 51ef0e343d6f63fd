#pragma once

// The reading and writing rules of the database variables, so each setting names its rule
// instead of repeating it: "= 1" (true only for "1"), "not 0" (true unless "0", so a missing
// variable is true), int(d), num(d) in the operator's number format, time(d) and text.
// Every read is the cached one.

#include <chrono>
#include <string>
#include <string_view>

namespace vesk {

class IVariableStore;

class TVariableRules {
public:
    explicit TVariableRules(IVariableStore& store)
        : store_(store) {}

    [[nodiscard]] bool IsOne(std::string_view name);
    [[nodiscard]] bool NotZero(std::string_view name);
    /// Decimal text; `defaultValue` when empty, not a number or out of range.
    [[nodiscard]] int Int(std::string_view name, int defaultValue);
    /// A number with the decimal comma; `defaultValue` when not a number.
    [[nodiscard]] float Num(std::string_view name, float defaultValue);
    /// A time of day ("14:00" or "14:00:00"); `defaultValue` when not a time.
    [[nodiscard]] std::chrono::seconds Time(std::string_view name,
                                            std::chrono::seconds defaultValue);
    [[nodiscard]] std::string Text(std::string_view name);

    // Writes. A failed write is logged by the store and the next ones still run; Failed
    // tells whether any write of this object failed.
    void WriteBool(std::string_view name, bool value, bool refreshCache = false);
    void WriteInt(std::string_view name, long long value, bool refreshCache = false);
    void WriteNum(std::string_view name, float value, bool refreshCache = false);
    void WriteTime(std::string_view name, std::chrono::seconds value, bool refreshCache = false);
    void WriteText(std::string_view name, std::string_view value, bool refreshCache = false);

    [[nodiscard]] bool Failed() const { return failed_; }

    /// int(d) applied to a text, for values that do not come from a variable.
    [[nodiscard]] static int ParseInt(std::string_view text, int defaultValue);

private:
    IVariableStore& store_;
    bool failed_ = false;
};

} // namespace vesk
