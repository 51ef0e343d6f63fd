/*
 * Builds the sale screen's helper services once from the application context and hands them to a
 * TfrmPOS in Attach. The constructor assembles TSaleStatusServices and TPartnerEntryServices from
 * the root's fiscal client, tables, partners and documents. Both read the operator's login through
 * the same lambda, so they see whoever is logged in at call time. The register lookup exists only
 * when both partners and tables exist. Remote help builds a TWebUpdate from the configured service
 * addresses and maps its result to the screen's outcome enum.
 */
#include "app/TSaleScreenExtras.h"

#include "app/TAppContext.h"
#include "app/TShellActions.h"
#include "app/TWebUpdate.h"
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "platform/TIniFile.h"
#include "pos/TfrmCustom.h"
#include "pos/TfrmPOS.h"
#include "users/TUser.h"

#include <QFileInfo>
#include <QProcess>

namespace vesk {
namespace {

// NotStarted, and any value not listed in the switch, fall through to NotStarted.
TRemoteHelpOutcome ToOutcome(TRemoteHelpResult result) {
    switch (result) {
    case TRemoteHelpResult::Started:
        return TRemoteHelpOutcome::Started;
    case TRemoteHelpResult::NotConfigured:
        return TRemoteHelpOutcome::NotConfigured;
    case TRemoteHelpResult::ChecksumMismatch:
        return TRemoteHelpOutcome::ChecksumMismatch;
    case TRemoteHelpResult::NotAvailable:
        return TRemoteHelpOutcome::NotAvailable;
    case TRemoteHelpResult::NotStarted:
        break;
    }
    return TRemoteHelpOutcome::NotStarted;
}

} // namespace

TSaleScreenExtras::TSaleScreenExtras(TAppContext& context, TFursResender* resender,
                                     TShellSettings shell)
    : context_(context)
    , shell_(std::move(shell)) {
    TAppRoot& root = *context_.Root;
    // Captures root by reference, so these services rely on the root outliving them. The login is
    // read at each call, not now.
    const auto operatorLogin = [&root] {
        const TUser* user = root.CurrentUser();
        return user ? user->Username : std::string();
    };
    TSaleStatusServices::TParts status;
    status.DavBlag = root.DavBlag();
    status.Resender = resender;
    status.Tables = root.Tables();
    status.Settings = context_.Settings.get();
    status.Operator = operatorLogin;
    // Saves the INI file at the context's path with the context's key. It captures this, which the
    // owned status_ cannot outlive.
    status.SaveLocalSettings = [this] {
        return context_.Settings->Save(context_.IniPath, context_.Key());
    };
    // Routes the status screen's remote-help action back to StartRemoteHelp below.
    status.RemoteHelp = [this] { return StartRemoteHelp(); };
    status_ = std::make_unique<TSaleStatusServices>(std::move(status));

    // Without partners or tables, register_ stays null, and partners.Register is then null too.
    if (root.Partners() && root.Tables())
        register_ = std::make_unique<TRegisterLookup>(
            *root.Partners(), *root.Tables(),
            TRegisterSettings::FromIni(TIniFile(context_.IniPath)));
    TPartnerEntryServices::TParts partners;
    partners.Partners = root.Partners();
    partners.Register = register_.get();
    partners.Tables = root.Tables();
    partners.Documents = root.Documents();
    partners.BillPartGroup = context_.Settings->Server.BillPartGroup;
    partners.Operator = operatorLogin;
    partners_ = std::make_unique<TPartnerEntryServices>(std::move(partners));
}

TSaleScreenExtras::~TSaleScreenExtras() = default;

void TSaleScreenExtras::Attach(TfrmPOS& screen) {
    screen.SetStatusServices(*status_);
    // Partner entry is attached only when partners exist, although partners_ is always
    // constructed.
    if (context_.Root->Partners())
        screen.SetPartnerEntry(*partners_);
    TCustomToolsContext tools;
    tools.IniFile = std::filesystem::path(context_.Paths.Application) / "Tools.ini";
    tools.ToolsFolder = context_.Paths.Tools;
    tools.ResourcesFolder = context_.Paths.Resources;
    tools.DocumentsFolder = context_.Paths.UserMyDocs;
    // With nobody logged in, the tools context keeps its default user and no editing rights are
    // set.
    if (const TUser* user = context_.Root->CurrentUser()) {
        tools.User = {user->Username, user->IsAdmin};
        tools.CanEdit = user->GetIsPowerOrAdmin();
    }
    screen.SetCustomTools(tools);
}

// Each call builds a fresh TWebUpdate. Its launcher starts an existing file directly with the
// argument list; otherwise it treats the command as a command line for StartCommand.
TRemoteHelpOutcome TSaleScreenExtras::StartRemoteHelp() {
    const auto& services = context_.Settings->Services;
    TWebUpdate update(shell_,
                      TWebUpdate::TSources{services.UrlUpdate, services.UrlRemoteSupport,
                                           services.UrlHelp, services.UrlProduct},
                      context_.Paths.Temp, {},
                      [](const QString& command, const QStringList& arguments) {
                          // A verified program is started by its path, which may hold blanks.
                          if (QFileInfo(command).isFile())
                              return QProcess::startDetached(command, arguments);
                          return TShellActions::StartCommand(command, arguments);
                      });
    return ToOutcome(update.RemoteSupport());
}

} // namespace vesk
