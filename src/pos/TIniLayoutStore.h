#pragma once

#include "pos/ILayoutStore.h"

#include <filesystem>

namespace vesk {

/// Dialog layouts in the workstation's INI file: one section per form, the keys
/// "WindowState", "Width", "Height", "Top" and "Left". Each write is saved at once, so a
/// crash keeps the last arrangement.
class TIniLayoutStore final : public ILayoutStore {
public:
    explicit TIniLayoutStore(std::filesystem::path iniFile);

    [[nodiscard]] std::optional<TFormLayout> ReadLayout(const std::string& formName) override;
    void WriteLayout(const std::string& formName, const TFormLayout& layout) override;

private:
    std::filesystem::path iniFile_;
};

} // namespace vesk
