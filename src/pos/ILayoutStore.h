#pragma once

// Where dialogs keep their window layout between runs (a section of the workstation's INI
// file in the program; memory in tests).

#include <optional>
#include <string>

namespace vesk {

/// Window state numbers as the layout keys store them.
enum class TWindowState { Normal = 0, Minimized = 1, Maximized = 2 };

/// The layout keys of one form: "WindowState", "Width", "Height", "Top" and "Left". Absent
/// keys are nullopt (a dialog-style border writes no size).
struct TFormLayout {
    TWindowState WindowState = TWindowState::Normal;
    std::optional<int> Width;
    std::optional<int> Height;
    std::optional<int> Top;
    std::optional<int> Left;

    bool operator==(const TFormLayout&) const = default;
};

class ILayoutStore {
public:
    virtual ~ILayoutStore() = default;
    /// The stored layout of `formName`, or nullopt when nothing is stored for it.
    [[nodiscard]] virtual std::optional<TFormLayout> ReadLayout(const std::string& formName) = 0;
    /// Stores the keys present in `layout` under `formName`.
    virtual void WriteLayout(const std::string& formName, const TFormLayout& layout) = 0;
};

} // namespace vesk
