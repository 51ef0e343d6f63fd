#pragma once

// The variables table in memory, for the settings tests: names compared without regard to
// case as the server's collation does, and every read and write recorded in order so a test
// can check which keys were touched and when.

#include "config/IVariableStore.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace vesk::test {

class TMemoryVariableStore : public IVariableStore {
public:
    struct TAccess {
        char Kind; ///< 'R' read, 'W' write
        std::string Name;
        std::string Value; ///< the value read or written
        bool Flag;         ///< cached read / refresh flag of a write
    };

    std::string GetVariable(const std::string& name, bool cached) override {
        const auto found = values_.find(Upper(name));
        std::string value = found == values_.end() ? std::string() : found->second;
        accesses_.push_back({'R', std::string(name), value, cached});
        return value;
    }

    bool SetVariable(const std::string& name, const std::string& value, bool refreshCache) override {
        accesses_.push_back({'W', std::string(name), std::string(value), refreshCache});
        if (failing_.count(Upper(name)))
            return false;
        values_[Upper(name)] = std::string(value);
        return true;
    }

    void Set(std::string_view name, std::string_view value) {
        values_[Upper(name)] = std::string(value);
    }
    [[nodiscard]] bool Has(std::string_view name) const { return values_.count(Upper(name)) > 0; }
    [[nodiscard]] std::string Value(std::string_view name) const {
        const auto found = values_.find(Upper(name));
        return found == values_.end() ? "<missing>" : found->second;
    }
    /// Writes of `name` fail from now on.
    void FailWritesOf(std::string_view name) { failing_.insert(Upper(name)); }

    [[nodiscard]] const std::vector<TAccess>& Accesses() const { return accesses_; }
    void ClearAccesses() { accesses_.clear(); }
    /// Names of the accesses of one kind, in order.
    [[nodiscard]] std::vector<std::string> Names(char kind) const {
        std::vector<std::string> names;
        for (const auto& access : accesses_)
            if (access.Kind == kind)
                names.push_back(access.Name);
        return names;
    }

private:
    static std::string Upper(std::string_view text) {
        std::string upper(text);
        for (auto& c : upper)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return upper;
    }

    std::map<std::string, std::string> values_;
    std::set<std::string> failing_;
    std::vector<TAccess> accesses_;
};

} // namespace vesk::test
