#pragma once
// The printing module as the till and veskctl set it up: the company, the payment slip, the
// template sources and the print count all come from the root's managers and settings, so
// every program that prints fills the receipt the same way.

#include "core/TPrintFolders.h"
#include "printing/TmodMain.h"

namespace vesk {

class TAppRoot;

class TPrintSetup {
public:
    /// What the printing module needs, read from `root` (its managers must exist; the
    /// returned functions refer to them and must not outlive them). Reads `OWNER_ID` and
    /// the company partner, so it belongs after the login, never before the PIN pad.
    [[nodiscard]] static TmodMain::TContext Context(TAppRoot& root, const TPrintFolders& folders);
};

} // namespace vesk
