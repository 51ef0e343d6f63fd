/*
 * Implements the sale screen's status actions over borrowed parts. Each action checks its part for
 * null and gives a neutral answer when the part is missing: false, zero, an empty status or
 * NotConfigured. Fiscal data comes from the fiscal client's settings and unconfirmed counts from
 * the resender. The invoice-book mode lives in the workstation settings, which are saved through
 * the supplied callback.
 */
#include "app/TSaleStatusServices.h"

#include "config/TAppSettings.h"
#include "data/TTableManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursResender.h"
#include "log/Log.h"

#include <cstdio>

namespace vesk {

TSaleStatusServices::TSaleStatusServices(TParts parts)
    : parts_(std::move(parts)) {}

bool TSaleStatusServices::FiscalActive() {
    return parts_.DavBlag && parts_.DavBlag->Settings().Active;
}

bool TSaleStatusServices::Echo(std::string& answer) {
    if (!parts_.DavBlag) {
        answer.clear();
        return false;
    }
    // Success needs both a successful send and an answer of exactly "OK". The answer text is left
    // for the caller either way.
    return parts_.DavBlag->SendDavBlagEcho(answer) && answer == "OK";
}

TFiscalStatus TSaleStatusServices::FiscalStatus() {
    TFiscalStatus status;
    if (!parts_.DavBlag)
        return status;
    const auto& settings = parts_.DavBlag->Settings();
    status.Active = settings.Active;
    status.TestEnvironment = settings.UseTest;
    status.Premises = settings.OznakaProstora;
    status.Device = settings.OznakaNaprave;
    status.CertificateSerial = settings.CertSerial;
    // The expiry is formatted as zero-padded DD.MM.YYYY hh:mm:ss. Without an expiry,
    // CertificateExpiry keeps its default.
    if (const auto expiry = parts_.DavBlag->CheckExpire()) {
        char text[32];
        std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", expiry->Day,
                      expiry->Month, expiry->Year, expiry->Hour, expiry->Minute, expiry->Second);
        status.CertificateExpiry = text;
    }
    return status;
}

int TSaleStatusServices::CountUnconfirmed() {
    if (!parts_.Resender)
        return 0;
    return static_cast<int>(parts_.Resender->Unsent(true).size());
}

int TSaleStatusServices::SendUnconfirmed(const TProgress& progress) {
    if (!parts_.Resender)
        return 0;
    // Returns how many were registered, not how many were attempted.
    return parts_.Resender->Resend(true, progress).RegisteredCount();
}

bool TSaleStatusServices::BookMode() {
    return parts_.Settings && parts_.Settings->Session.TaxSettings.TaxMode == TTaxMode::tmVkr;
}

bool TSaleStatusServices::SetBookMode(bool book) {
    if (!parts_.Settings)
        return false;
    // The mode changes in memory before saving, so a failed save still leaves the new mode in
    // effect for this run while reporting false.
    parts_.Settings->Session.TaxSettings.TaxMode = book ? TTaxMode::tmVkr : TTaxMode::tmNormal;
    LogMessage(2, std::string("(ToggleVkr) Tax mode: ") + (book ? "VKR" : "normal"));
    // Without a save callback the change counts as successful.
    return !parts_.SaveLocalSettings || parts_.SaveLocalSettings();
}

bool TSaleStatusServices::CountersOnLogOff() {
    return parts_.Settings && parts_.Settings->Server.UsePosSourcesCounter;
}

void TSaleStatusServices::LoggedOff() {
    // Logs at level 2 with the application title. Without an operator callback the user is empty.
    if (parts_.Tables)
        parts_.Tables->Log(parts_.Operator ? parts_.Operator() : std::string(), 2,
                           "Uporabnik se je odjavil", parts_.ApplicationTitle);
}

TRemoteHelpOutcome TSaleStatusServices::StartRemoteHelp() {
    return parts_.RemoteHelp ? parts_.RemoteHelp() : TRemoteHelpOutcome::NotConfigured;
}

} // namespace vesk
