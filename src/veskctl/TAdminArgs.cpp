#include "veskctl/TAdminArgs.h"

namespace vesk::admin {

bool TAdminArgs::Parse(const std::vector<std::string>& words,
                       const std::set<std::string>& valueOptions) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word.rfind("--", 0) != 0 || word.size() == 2) {
            positional_.push_back(word);
            continue;
        }
        std::string name = word.substr(2);
        if (const auto equals = name.find('='); equals != std::string::npos) {
            options_[name.substr(0, equals)] = name.substr(equals + 1);
            continue;
        }
        if (!valueOptions.contains(name)) {
            flags_.insert(name);
            continue;
        }
        if (i + 1 >= words.size()) {
            error_ = "option --" + name + " needs a value";
            return false;
        }
        options_[name] = words[++i];
    }
    return true;
}

std::optional<std::string> TAdminArgs::Option(const std::string& name) const {
    if (const auto found = options_.find(name); found != options_.end())
        return found->second;
    return std::nullopt;
}

} // namespace vesk::admin
