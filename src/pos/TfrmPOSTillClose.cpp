// The sale screen's way into the till-closing screen and the counter entry at log-off.

#include "pos/ISalePrompts.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmCounter.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosFinish.h"
#include "sale/TTillClose.h"

namespace vesk {

void TfrmPOS::SetTillClose(ITillCloseServices& services, TTillCloseSettings settings) {
    tillClose_ = &services;
    tillCloseSettings_ = std::move(settings);
    tillCloseTile_->show();
}

void TfrmPOS::OpenTillClose() {
    if (tillClose_ == nullptr)
        return;
    TfrmPosFinish finish(this, *tillClose_, tillCloseSettings_, 0, nullptr, prompts_);
    (void)prompts_->Run(finish);
    if (finish.LogOffRequested() && CountersBeforeLogOff())
        accept();
}

bool TfrmPOS::CountersBeforeLogOff() {
    // Without till-close services, or with the counters off, there is nothing to confirm, so the
    // log-off may go ahead.
    if (tillClose_ == nullptr || !tillCloseSettings_.UsePosCounters)
        return true;
    TTillClose close(*tillClose_, tillCloseSettings_);
    TfrmCounter counters(this, close, *tillClose_, prompts_);
    // Only an OK from the counter dialog lets the log-off go ahead.
    return prompts_->Run(counters) == mrOk;
}

} // namespace vesk
