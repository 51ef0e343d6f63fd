#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vesk::admin {

/// The words and options that follow a command's name. `--name value` and `--name=value`
/// are options when the command declares `name` as taking a value; other `--name` are flags.
class TAdminArgs {
public:
    /// Parses `words`; false (with `Error()`) for an option that lacks its value.
    [[nodiscard]] bool Parse(const std::vector<std::string>& words,
                             const std::set<std::string>& valueOptions);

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
