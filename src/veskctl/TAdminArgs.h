#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vesk::admin {

/// The words and options that follow a command's name. A command declares every option it
/// knows: `--name value` and `--name=value` for those that take a value, `--name` alone for
/// flags. Anything else that looks like an option is refused, so a mistyped `--databse`
/// can never leave a command working on the default database. `--` ends the options.
class TAdminArgs {
public:
    /// Parses `words`; false (with `Error()`) for an unknown option, a value option without
    /// its value, or a flag with a value. Of an option given twice the last value counts.
    /// `--help` is always a flag.
    [[nodiscard]] bool Parse(const std::vector<std::string>& words,
                             const std::set<std::string>& valueOptions,
                             const std::set<std::string>& flagOptions = {});

    [[nodiscard]] const std::vector<std::string>& Positional() const { return positional_; }
    [[nodiscard]] std::optional<std::string> Option(const std::string& name) const;
    [[nodiscard]] bool Flag(const std::string& name) const { return flags_.contains(name); }
    [[nodiscard]] const std::string& Error() const { return error_; }

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
    std::set<std::string> flags_;
    std::string error_;
};

} // namespace vesk::admin
