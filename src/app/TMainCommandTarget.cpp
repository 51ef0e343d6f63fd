#include "app/TMainCommandTarget.h"

#include "app/TAppContext.h"
#include "app/TVerifiedDownload.h"
#include "config/RegistrySettings.h"
#include "data/TTableManager.h"
#include "fiscal/TDavBlag.h"
#include "log/Log.h"
#include "messaging/TMqttCommandHandler.h"
#include "platform/TKeyStore.h"
#include "pos/TfrmMessage.h"
#include "pos/TfrmPosConfirm.h"
#include "pos/Tr.h"
#include "stock/TProductSearch.h"
#include "users/TUser.h"

#include <QMessageBox>

namespace vesk {

TMainCommandTarget::TMainCommandTarget(TAppContext& context, QWidget* owner,
                                       std::function<void()> startRemoteHelp)
    : context_(context)
    , owner_(owner)
    , startRemoteHelp_(std::move(startRemoteHelp)) {}

void TMainCommandTarget::ShowOperatorMessage(const std::string& text) {
    // One window at a time: a newer message replaces the one still on screen, so a stream
    // of packets never piles windows on the till.
    if (operatorMessage_)
        operatorMessage_->close();
    operatorMessage_ = TfrmMessage::ShowPassing(owner_, 1, QString::fromStdString(text));
}

void TMainCommandTarget::ShowInformation(const std::string& text) {
    QMessageBox::information(owner_, QStringLiteral("VeskPOS"), Tr(text.c_str()));
}

bool TMainCommandTarget::FetchResource(const std::string& fileName,
                                       const std::filesystem::path& folder) {
    return context_.Tables() && context_.Tables()->GetResource(folder / fileName);
}

bool TMainCommandTarget::StoreResource(const std::filesystem::path& file) {
    return context_.Tables() && context_.Tables()->SetResource(file, true);
}

bool TMainCommandTarget::DownloadReport(const std::string& fileName,
                                        const std::filesystem::path& folder) {
    const auto target = folder / fileName;
    std::error_code error;
    if (std::filesystem::exists(target, error))
        return false; // never overwritten
    // Over HTTPS only, and never from an address whose host setting is empty.
    const auto url = TMqttCommandHandler::ReportDownloadUrl(
        context_.Settings ? context_.Settings->Services.UrlReports : std::string(), fileName);
    if (!url) {
        LogMessage(4, "(DownloadReport) No HTTPS address for report templates is set");
        return false;
    }
    std::string why;
    // A report template is data, not code: no checksum, but still complete or nothing.
    if (!TVerifiedDownload::Download(*url, target, "", why)) {
        LogMessage(4, "(DownloadReport) " + why);
        return false;
    }
    return true;
}

void TMainCommandTarget::SetLogo(const std::filesystem::path& file) {
    context_.Settings->Session.LogoFileName = file.string();
    if (!context_.Settings->Save(context_.IniPath, context_.Key()))
        LogMessage(4, "(SetLogo) The INI file could not be saved");
}

void TMainCommandTarget::FlushCache(const std::string& codeList) {
    if (context_.Tables())
        context_.Tables()->FlushCodeList(codeList);
    // Another workstation changed what it lists: the product index is read again aside.
    if (context_.ProductSearch())
        context_.ProductSearch()->Refresh();
}

void TMainCommandTarget::UpdateFiscalSettings(const std::string& settingsText) {
    auto& tax = context_.Settings->Session.TaxSettings;
    tax.SetProperties(settingsText);
    // The running fiscal client keeps its own copy: the next registration uses the new ones.
    if (context_.DavBlag())
        context_.DavBlag()->SetSettings(tax);
    TKeyStore store(TKeyStore::DefaultRoot());
    if (!WriteTaxSettingsToRegistry(store, tax.ToBlock(), kBackOfficeKeyPath))
        LogMessage(4, "(UpdateFiscalSettings) The fiscal settings could not be stored");
}

bool TMainCommandTarget::ConfirmRemoteHelp(const std::string& requester) {
    TfrmPosConfirm confirm(owner_, 250, 0,
                           Tr("Dovoliš oddaljeno pomoč za ") + QString::fromStdString(requester)
                               + QStringLiteral("?"));
    return confirm.exec() == QDialog::Accepted;
}

void TMainCommandTarget::StartRemoteHelp() {
    if (startRemoteHelp_)
        startRemoteHelp_();
}

TMqttStationInfo TMainCommandTarget::StationInfo() {
    TMqttStationInfo info;
    info.Environment = context_.Settings->Db.Db;
    if (TUser* user = context_.CurrentUser())
        info.Username = user->Username;
    info.AppName = context_.Settings->Session.Versions.AppName;
    info.AppVer = context_.Settings->Session.Versions.GetApplicationVersionString();
    return info;
}

void TMainCommandTarget::RaiseRfidCommand(const TXmlPacket& packet) {
    if (OnRfidCommand)
        OnRfidCommand(packet);
}

} // namespace vesk
