/*
 * Keeps layouts in a map keyed by form name; each write replaces that form's entry and adds one to
 * the write count, even when nothing changed.
 */
#include "pos/TMemoryLayoutStore.h"

namespace vesk {

std::optional<TFormLayout> TMemoryLayoutStore::ReadLayout(const std::string& formName) {
    auto found = layouts_.find(formName);
    if (found == layouts_.end()) {
        return std::nullopt;
    }
    return found->second;
}

void TMemoryLayoutStore::WriteLayout(const std::string& formName, const TFormLayout& layout) {
    layouts_[formName] = layout;
    ++writeCount_;
}

} // namespace vesk
