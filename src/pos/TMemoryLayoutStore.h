#pragma once

#include "pos/ILayoutStore.h"

#include <map>

namespace vesk {

/// A layout store that keeps everything in memory, for tests and for runs without an INI file.
class TMemoryLayoutStore : public ILayoutStore {
public:
    [[nodiscard]] std::optional<TFormLayout> ReadLayout(const std::string& formName) override;
    void WriteLayout(const std::string& formName, const TFormLayout& layout) override;

    [[nodiscard]] int WriteCount() const { return writeCount_; }

private:
    std::map<std::string, TFormLayout> layouts_;
    int writeCount_ = 0;
};

} // namespace vesk
