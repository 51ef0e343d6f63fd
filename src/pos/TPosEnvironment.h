#pragma once

// What every till dialog reads from the running program: the theme and the store of window
// layouts. The program installs both at start-up; until then dialogs use the default theme
// and keep no layout.

namespace vesk {

class ILayoutStore;
class TThemeManager;

class TPosEnvironment {
public:
    /// Neither is owned; both must outlive every dialog. Null restores the fallbacks.
    static void Install(const TThemeManager* theme, ILayoutStore* layouts);

    [[nodiscard]] static const TThemeManager& Theme();
    /// Null when no store is installed.
    [[nodiscard]] static ILayoutStore* Layouts();
};

} // namespace vesk
