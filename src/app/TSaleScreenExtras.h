#pragma once
// What the sale screen gets besides selling: the status actions (fiscal tile, resending,
// invoice book, remote help, log-off), the customer by tax number and the workstation's own
// tools. Lives as long as the screen it is attached to.

#include "app/TSaleStatusServices.h"
#include "app/TShellSettings.h"
#include "partners/TRegisterLookup.h"
#include "sale/TPartnerEntryServices.h"

#include <memory>

namespace vesk {

class TAppContext;
class TFursResender;
class TfrmPOS;

class TSaleScreenExtras {
public:
    /// `context` and `resender` (may be null) are not owned and outlive this object.
    TSaleScreenExtras(TAppContext& context, TFursResender* resender, TShellSettings shell);
    ~TSaleScreenExtras();

    /// Gives the screen its status services, partner entry and tools pop-up.
    void Attach(TfrmPOS& screen);

    /// Starts the verified remote-support program.
    [[nodiscard]] TRemoteHelpOutcome StartRemoteHelp();

private:
    TAppContext& context_;
    TShellSettings shell_;
    std::unique_ptr<TRegisterLookup> register_;
    std::unique_ptr<TSaleStatusServices> status_;
    std::unique_ptr<TPartnerEntryServices> partners_;
};

} // namespace vesk
