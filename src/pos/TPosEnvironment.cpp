/*
 * Keeps the theme and the layout store in file-level pointers set by Install. Theme falls back to
 * a default theme, built on first use, while none is installed.
 */
#include "pos/TPosEnvironment.h"

#include "pos/TThemeManager.h"

namespace vesk {

namespace {

const TThemeManager* installedTheme = nullptr;
ILayoutStore* installedLayouts = nullptr;

const TThemeManager& FallbackTheme() {
    // Built once on first use, with the default theme applied.
    static const TThemeManager theme = [] {
        TThemeManager defaults;
        defaults.SetDefaultTheme();
        return defaults;
    }();
    return theme;
}

} // namespace

void TPosEnvironment::Install(const TThemeManager* theme, ILayoutStore* layouts) {
    installedTheme = theme;
    installedLayouts = layouts;
}

const TThemeManager& TPosEnvironment::Theme() {
    return installedTheme ? *installedTheme : FallbackTheme();
}

ILayoutStore* TPosEnvironment::Layouts() {
    return installedLayouts;
}

} // namespace vesk
