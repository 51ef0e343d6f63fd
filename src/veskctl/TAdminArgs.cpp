/*
 * Splits a command's words into positional words, valued options and flags, checked against the
 * option names the command declares. Parse fills all three collections in one pass from left to
 * right. It stops at the first error and keeps whatever it had already gathered. Positional,
 * Option and Flag then read the results.
 */
#include "veskctl/TAdminArgs.h"

#include <cctype>

namespace vesk::admin {
namespace {

// "-x" and "--x" are options; "-" (standard input) and negative numbers are not.
bool LooksLikeOption(const std::string& word) {
    // For example, "-5" and "-.5" stay positional, while "-x" and "--db" are options.
    return word.size() > 1 && word[0] == '-' && !std::isdigit(static_cast<unsigned char>(word[1]))
           && word[1] != '.';
}

} // namespace

bool TAdminArgs::Parse(const std::vector<std::string>& words,
                       const std::set<std::string>& valueOptions,
                       const std::set<std::string>& flagOptions) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // After "--" every word is positional, even one that starts with a dash.
        if (optionsEnded || !LooksLikeOption(word)) {
            positional_.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        // Single-dash words such as "-x" are refused, since only long options exist.
        if (word.rfind("--", 0) != 0) {
            error_ = "unknown option " + word;
            return false;
        }
        std::string name = word.substr(2);
        std::optional<std::string> value;
        // The word splits at the first '=': "--db=a=b" gives name db with value a=b, and "--db="
        // gives an empty value.
        if (const auto equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        }
        if (valueOptions.contains(name)) {
            if (!value) {
                if (i + 1 >= words.size()) {
                    error_ = "option --" + name + " needs a value";
                    return false;
                }
                // The next word becomes the value even if it looks like an option; for example,
                // "--name --x" sets name to "--x".
                value = words[++i];
            }
            // The last one counts, so a script can override what it set before.
            options_[name] = *value;
            continue;
        }
        // help is accepted as a flag even when the command does not declare it.
        if (name == "help" || flagOptions.contains(name)) {
            if (value) {
                error_ = "option --" + name + " takes no value";
                return false;
            }
            flags_.insert(name);
            continue;
        }
        error_ = "unknown option --" + name;
        return false;
    }
    return true;
}

std::optional<std::string> TAdminArgs::Option(const std::string& name) const {
    if (const auto found = options_.find(name); found != options_.end())
        return found->second;
    return std::nullopt;
}

} // namespace vesk::admin
