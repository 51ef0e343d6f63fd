#pragma once

namespace vesk {

/// Tools that draw pages without a screen (veskctl) need a Qt GUI application for fonts
/// and painting. Creates one on the offscreen platform unless the process has one already;
/// it lives until the process ends.
class TQtHeadless {
public:
    static void EnsureApplication();
};

} // namespace vesk
