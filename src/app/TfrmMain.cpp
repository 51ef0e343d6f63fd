/*
 * Drives the till from launch to exit: a frameless splash window whose FormCreate runs the
 * start-up steps in a fixed order (folders, launch argument, log and INI settings, registry and
 * single instance, database, managers, database variables, login, finish), each failure calling
 * Terminate and ending start-up. Everything the steps build is kept in context_ (settings, paths,
 * connection, the root with its managers, MQTT), and later steps read what earlier ones stored.
 * After a successful start the one-shot startup timer runs the post-login checks and then
 * alternates the sale screen and the login until one of them ends the program. Ping, fiscal-resend
 * and channel-sync timers work in the background, and FormClose stops them before the managers and
 * connection go. Callbacks in options_ (ShowMessage, ShowPad, ShowReady, ShowInventory, Restart)
 * stand in for the dialogs when set.
 */
#include "app/TfrmMain.h"

#include "accommodation/IHostelBookings.h"
#include "accommodation/THostelPlanManager.h"
#include "accommodation/channels/TChannelSync.h"
#include "app/TCrashHandler.h"
#include "app/TDbFailureMessage.h"
#include "app/TFiscalDialogs.h"
#include "app/TMainCommandTarget.h"
#include "app/TQtUiDispatcher.h"
#include "app/TReservationBill.h"
#include "app/TSaleScreenExtras.h"
#include "app/TShellActions.h"
#include "app/TStartupArgs.h"
#include "app/TStartupChecks.h"
#include "app/TSystemInfo.h"
#include "app/TWebUpdate.h"
#include "app/TfrmReady.h"
#include "config/RegistrySettings.h"
#include "config/TBuildConfig.h"
#include "core/TAccommodationRoot.h"
#include "data/SqlText.h"
#include "data/TTableManager.h"
#include "documents/TDocManager.h"
#include "fiscal/TDavBlag.h"
#include "fiscal/TFursResender.h"
#include "journal/TMqttPosEventSender.h"
#include "log/Log.h"
#include "messaging/TMqttCommandHandler.h"
#include "messaging/TMqttManager.h"
#include "partners/TPartnerManager.h"
#include "platform/AsciiText.h"
#include "platform/TIniFile.h"
#include "platform/TKeyStore.h"
#include "pos/TDocListDialogPrompts.h"
#include "pos/TIniLayoutStore.h"
#include "pos/TLoginLoop.h"
#include "pos/TPosEnvironment.h"
#include "pos/TPosOrderActions.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmLogin.h"
#include "pos/TfrmMessage.h"
#include "pos/TfrmPOS.h"
#include "pos/TfrmPosBooking.h"
#include "pos/TfrmPosConfirm.h"
#include "pos/TfrmPosInventory.h"
#include "pos/TfrmPosSettings.h"
#include "pos/TfrmThemeEditor.h"
#include "pos/Tr.h"
#include "printing/TCupsPrinters.h"
#include "printing/qt/TQtPageOutput.h"
#include "printing/qt/TQtPrintDialogs.h"
#include "sale/TCheckoutServices.h"
#include "sale/TDocListServices.h"
#include "sale/TFloorPlanServices.h"
#include "sale/TInventoryServices.h"
#include "sale/TSaleServices.h"
#include "sale/TSettingsServices.h"
#include "sale/TTillCloseServices.h"
#include "stock/TProductSearch.h"
#include "stock/TStockManager.h"
#include "users/TUser.h"
#include "users/TUserManager.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace vesk {

namespace {

// Used as the window title, the root's application title, the version AppName (replacing the
// "Vesk" set in PrepareFolders), the log source of the version line and the prefix of the MQTT
// client id; the splash label spells the same text itself.
constexpr const char* kAppTitle = "VeskPOS";
// How often the invoices still waiting for their EOR are sent again.
constexpr int kResendIntervalMs = 5 * 60 * 1000;
// How often the channel-manager sync looks whether its interval has passed.
constexpr int kChannelSyncTickMs = 60 * 1000;

// Takes a copy, so the caller's path is unchanged; every backslash becomes a slash, e.g.
// "C:\certs\ca.pem" gives "C:/certs/ca.pem". Used for the certificate paths given to the
// connection.
std::string WithForwardSlashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Each byte goes through unsigned char before tolower, so bytes above 127 are not passed as
// negative values; only ASCII letters change, e.g. "VeskDB" gives "veskdb".
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Zero-padded day.month.year hour:minute:second; Day 5, Month 3, Hour 9, Minute 7 give "05.03."
// and "09:07". The 19 characters of in-range values fit the 32-byte buffer, and snprintf cuts
// anything longer instead of overrunning it.
std::string DateTimeText(const TDateTime& moment) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", moment.Day(), moment.Month(),
                  moment.Year(), moment.Hour(), moment.Minute(), moment.Second());
    return text;
}

} // namespace

// The four timers are parented to the window, so Qt deletes them with it; none runs until a later
// step starts it.
TfrmMain::TfrmMain(TOptions options, QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , options_(std::move(options))
    , dispatcher_(std::make_unique<TQtUiDispatcher>())
    , title_(new QLabel(QStringLiteral("VeskPOS"), this))
    , status_(new QLabel(this))
    , tmrStartup_(new QTimer(this))
    , tmrPing_(new QTimer(this))
    , tmrResend_(new QTimer(this))
    , tmrChannelSync_(new QTimer(this)) {
    // The object name is what the "#frmMain" selector of the style sheet below matches.
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QString::fromUtf8(kAppTitle));
    // The window itself paints nothing; only the splash child gets a background, black at alpha
    // 180 of 255, so the desktop shows through it dimmed.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("#frmMain { background: transparent; }"
                                 "QWidget#splash { background-color: rgba(0, 0, 0, 180); }"
                                 "QLabel { color: white; background: transparent; }"));
    // A plain QWidget paints a style-sheet background only with WA_StyledBackground set.
    auto* splash = new QWidget(this);
    splash->setObjectName(QStringLiteral("splash"));
    splash->setAttribute(Qt::WA_StyledBackground);
    // Zero margins let the splash fill the whole window, leaving no transparent border.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(splash);
    auto* layout = new QVBoxLayout(splash);
    QFont big = title_->font();
    big.setPointSize(40);
    big.setBold(true);
    title_->setFont(big);
    title_->setAlignment(Qt::AlignCenter);
    // The labels were made with the window as parent in the initialiser list; they are moved into
    // the splash before the splash layout takes them.
    title_->setParent(splash);
    status_->setParent(splash);
    status_->setText(Tr("Trenutek prosim..."));
    status_->setAlignment(Qt::AlignCenter);
    status_->setObjectName(QStringLiteral("lblStatus"));
    layout->addStretch();
    layout->addWidget(title_);
    layout->addWidget(status_);
    layout->addStretch();
    // Centred on the primary screen's available area; without a primary screen the window keeps
    // the position Qt gives it.
    resize(420, 220);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Started only by FinishStartup; the second of delay lets the event loop show the window
    // before the post-login checks open their dialogs.
    tmrStartup_->setSingleShot(true);
    tmrStartup_->setInterval(1000);
    connect(tmrStartup_, &QTimer::timeout, this, &TfrmMain::StartupTimerFired);
    // The ping timer starts only through the after-connect action set below, so no ping runs
    // before the first connection.
    tmrPing_->setInterval(30000);
    connect(tmrPing_, &QTimer::timeout, this, &TfrmMain::PingTimerFired);
    // An invoice the service did not confirm is sent again without anyone remembering it.
    tmrResend_->setInterval(kResendIntervalMs);
    connect(tmrResend_, &QTimer::timeout, this, &TfrmMain::ResendTimerFired);
    // Started in StartupTimerFired only when the root has accommodation.
    tmrChannelSync_->setInterval(kChannelSyncTickMs);
    connect(tmrChannelSync_, &QTimer::timeout, this, &TfrmMain::ChannelSyncTimerFired);
    // Runs after every successful Connect, including the reconnects of the ping timer;
    // QTimer::start restarts a running timer, so repeated connects leave one ping schedule.
    context_.Connection.SetAfterConnect([this] { tmrPing_->start(); });
}

// MQTT is stopped before the command handler that its packet handler calls is released. The
// environment pointers into context_'s theme and layout store are cleared here, before the members
// holding them are destroyed after this body.
TfrmMain::~TfrmMain() {
    if (context_.Mqtt)
        context_.Mqtt->Stop();
    commandHandler_.reset();
    tmrPing_->stop();
    tmrStartup_->stop();
    TPosEnvironment::Install(nullptr, nullptr);
}

QString TfrmMain::StatusText() const {
    return status_->text();
}

// An empty name clears the status line, as StartLoginProcedure does before each login.
void TfrmMain::SetUser(const QString& userName) {
    status_->setText(userName);
}

// The flag is read by FormCreate, CheckDatabaseVariables, the login loop of StartupTimerFired and
// FormClose (where it skips the on-close update). Stopping the startup timer keeps the post-login
// checks from running; the window itself is not closed here.
void TfrmMain::Terminate() {
    terminated_ = true;
    tmrStartup_->stop();
}

// Each step needs what the previous ones stored: ReadArgument needs the paths, the settings need
// the INI path the argument chose, the registry may replace the database settings before
// connecting, managers need the connection and the variable checks need the tables. Every false
// return comes with terminated_ set.
bool TfrmMain::FormCreate(const std::string& argument) {
    PrepareFolders();
    if (!ReadArgument(argument))
        return false;
    OpenLogAndSettings();
    if (!ReadRegistryKeys())
        return false;
    if (!ConnectSharedDatabase())
        return false;
    LoadManagers();
    if (!CheckDatabaseVariables())
        return false;
    // With the dialog shown, a cancelled login or an inactive user sets terminated_.
    LogMessage(2, "Starting login procedures...");
    StartLoginProcedure(true);
    if (terminated_)
        return false;
    return FinishStartup();
}

// The default locale follows the system so later formatting and the currency check in LoadManagers
// use the workstation's settings. A debugger sets DiagnosticMode, which the user manager receives
// and which keeps FinishStartup from resetting VESK_CAN_LOCK_DOC.
void TfrmMain::PrepareFolders() {
    // Locale and diagnostic mode.
    QLocale::setDefault(QLocale::system());
    context_.DiagnosticMode = TSystemInfo::DebuggerAttached();
    // Folders and the default INI file.
    context_.Paths = TPaths::Build(options_.Environment);
    // A folder that cannot be made is only reported (250 high); start-up goes on.
    if (!context_.Paths.CreateFolders())
        ShowModalMessage(Tr("Napaka med izdelavo mape: ")
                             + QString::fromStdString(context_.Paths.Application),
                         250);
    // The default INI; ReadArgument may name another.
    context_.IniPath = context_.Paths.AppINI;
    // The settings root.
    context_.Settings = std::make_unique<TAppSettings>(TBuildConfig::FromBuild());
    context_.Settings->Session.Versions.AppName = "Vesk";
}

// hasArgument_ later decides whether the single-instance lock and the back-office registry are
// used. The scramble key's error text is kept in keyError_ and logged by OpenLogAndSettings once
// the log is open.
bool TfrmMain::ReadArgument(const std::string& argument) {
    hasArgument_ = !argument.empty();
    const auto args =
        TStartupArgs::Resolve(argument, context_.Paths.AppINI, options_.Environment.ProgramFile,
                              context_.Paths.Application);
    context_.ScrambleKey = TScrambleKey::FromFile(TScrambleKey::DefaultFile(), keyError_);
    // An import copies the given settings file into the till's own INI, encrypted with the key,
    // asks for a restart when options_ supplies one and ends this run, so the restarted program
    // reads the imported settings.
    if (args.Action == TStartupArgs::TAction::ImportVesk) {
        context_.Settings->Load(args.VeskFile, context_.Paths, context_.Key());
        if (!context_.Settings->Save(context_.Paths.AppINI, context_.Key()))
            LogMessage(4, "(FormCreate) The imported settings could not be saved");
        if (options_.Restart)
            options_.Restart();
        Terminate();
        return false;
    }
    context_.IniPath = args.IniPath;
    return true;
}

// The crash report and the error log go into the Logs folder at level 2 before anything else is
// logged.
void TfrmMain::OpenLogAndSettings() {
    TCrashHandler::Install(std::filesystem::path(context_.Paths.Logs) / "bugreport.txt");
    InitLog(2, std::filesystem::path(context_.Paths.Logs) / "ErrorLog.Txt");
    LogMessage(2, "Starting application...");
    LogMessage(2, "Using report folder: " + context_.Paths.Reports);
    if (!context_.ScrambleKey)
        LogMessage(3, "(FormCreate) Scramble key: " + keyError_);
    // AppName and version are set after Load, so the INI cannot override them; the parsed build
    // version is what the database version checks compare.
    context_.Settings->Load(context_.IniPath, context_.Paths, context_.Key());
    context_.Settings->Session.Versions.AppName = kAppTitle;
    context_.Settings->Session.Versions.ApplicationVersion = TVersion::Parse(VESK_APP_VERSION);
    // shell_ (update, remote-support and power-off settings) and directory_ (used by
    // ConnectApplicationToDb to resolve the server) come from the same INI.
    shell_.ReadIni(TIniFile(context_.IniPath));
    directory_ = std::make_unique<TApplicationDirectory>(
        TApplicationDirectory::ReadIni(TIniFile(context_.IniPath), context_.Key()));
}

bool TfrmMain::ReadRegistryKeys() {
    // Single instance, the back office's key, our own key.
    TKeyStore store = KeyStore();
    // Launched with an argument, the tax settings come from the chosen INI (the current ones
    // passed as the starting block) and there is neither a lock nor back-office registry.
    if (hasArgument_) {
        context_.Settings->Session.TaxSettings.Assign(ReadTaxSettingsFromIni(
            context_.IniPath, context_.Settings->Session.TaxSettings.ToBlock()));
    } else {
        // The lock file lives in the Application folder and is held by instanceLock_ for the
        // program's lifetime. With a stale time of 0 age never makes a held lock stale, and
        // tryLock(0) answers at once, so a second till quits instead of waiting.
        instanceLock_ = std::make_unique<QLockFile>(
            QString::fromStdString(context_.Paths.Application + "VeskPOS.lock"));
        instanceLock_->setStaleLockTime(0);
        if (!instanceLock_->tryLock(0)) {
            LogMessage(4, "(FormCreate) VeskPOS is already running - quitting...");
            Terminate();
            return false;
        }
        ReadBackOfficeRegistry(store);
    }
    // The till's folders are published in every case; a failure is only logged.
    if (!PublishPathsToRegistry(store, context_.Paths, kTillKeyPath))
        LogMessage(3, "(FormCreate) The folders could not be published");
    return true;
}

// Builds a new store per call; a KeyStoreRoot in options_ replaces the default root.
TKeyStore TfrmMain::KeyStore() const {
    return TKeyStore(options_.KeyStoreRoot.empty() ? TKeyStore::DefaultRoot()
                                                   : options_.KeyStoreRoot);
}

// The database topic is subscribed under the lower-cased database name, so "Vesk" and "vesk" share
// one topic; it is added before the connection is checked.
bool TfrmMain::ConnectSharedDatabase() {
    ConnectApplicationToDb();
    context_.Settings->Server.Mqtt.Subscriptions.push_back(
        TMqttManager::DatabaseTopic(Lower(context_.Settings->Db.Db)));
    // ConnectApplicationToDb catches its own errors, so the result is seen only here; the message
    // explains the failure with the INI path, 350 high.
    if (!context_.Connection.Connected()) {
        LogMessage(4, "Connection failed, quitting.");
        ShowModalMessage(
            TDbFailureMessage::Text(context_.Settings->Db, context_.Connection, context_.IniPath),
            350);
        Terminate();
        return false;
    }
    // The live connection is published only when a key exists, since it is written with that key;
    // failure is logged.
    if (context_.Key()) {
        auto live = context_.Settings->Db.ToRegistryConnection();
        TKeyStore store = KeyStore();
        if (!PublishDbToRegistry(store, live, kTillKeyPath, *context_.Key()))
            LogMessage(3, "(FormCreate) The connection could not be published");
    }
    return true;
}

void TfrmMain::LoadManagers() {
    LogMessage(2, "Loading theme...");
    context_.Theme = std::make_unique<TThemeManager>();
    context_.Layouts = std::make_unique<TIniLayoutStore>(context_.IniPath);
    // Theme and layout store are installed globally before any POS screen is built; the destructor
    // and DisconnectManagers remove them again.
    TPosEnvironment::Install(context_.Theme.get(), context_.Layouts.get());
    LogMessage(2, "Loading UserManager...");
    TAppRoot& root = context_.CreateRoot();
    root.SetApplicationTitle(kAppTitle);
    // Every variable the start-up reads comes from one read of the table.
    root.HoldVariables();
    root.CreateUserManager(context_.DiagnosticMode);
    // Compares the default locale's currency symbol, which PrepareFolders set to the system one.
    if (QLocale().currencySymbol() == QStringLiteral("SIT"))
        ShowModalMessage(
            Tr("Na tem računalniku je nastavljena denarna enota SIT, zaradi česar bodo vsi "
               "dokumenti, narejeni v Vesk-ju imeli tolarje na izpisih. Prosim, popravi "
               "nastavitev v nadzorni plošči."),
            350);
    // Lets the splash repaint and queued events run before the long manager loading.
    QCoreApplication::processEvents();
    LogMessage(2, "Loading all other managers...");
    ConnectManagers();
    // The table cache serves the start-up reads; FinishStartup turns it off.
    if (context_.Tables())
        context_.Tables()->SetCacheEnabled(true);
}

// Without a table manager the database variables are skipped and start-up goes on.
bool TfrmMain::CheckDatabaseVariables() {
    LogMessage(2, "Loading theme...");
    LoadDefaultTheme();
    TTableManager* tables = context_.Tables();
    if (!tables)
        return true;
    LogMessage(2, "Checking web shop update...");
    // Only the exact text "1" turns the web shop on.
    context_.Settings->Session.UseWebShop = tables->GetVariable("USE_WEB_SHOP", false) == "1";
    // A non-empty CRITICAL_UPDATE forces the web update; when the installer started,
    // actWebUpdateExecute has set terminated_ and start-up stops.
    if (!tables->GetVariable("CRITICAL_UPDATE", false).empty()) {
        actWebUpdateExecute();
        if (terminated_)
            return false;
    }
    // Both times are only logged; nothing compares them.
    LogMessage(2, "Checking workstation time...");
    LogMessage(2, "Server UTC time " + DateTimeText(tables->GetServerTime()));
    LogMessage(2, "Client UTC time "
                      + DateTimeText(TDateTime::FromLocalSeconds(context_.Clock.Now())));
    return true;
}

// The full finish needs a live connection and an active current user; any other case terminates.
bool TfrmMain::FinishStartup() {
    TUser* user = context_.CurrentUser();
    if (context_.Connection.Connected() && user && user->Active) {
        if (TTableManager* tables = context_.Tables()) {
            LogMessage(2, "Loading app DB settings...");
            context_.Root->LoadDbSettings();
            // Outside diagnostic mode every user but "admin" resets VESK_CAN_LOCK_DOC to "0"; a
            // failed write is only logged.
            if (!context_.DiagnosticMode && user->Username != "admin"
                && !tables->SetVariable("VESK_CAN_LOCK_DOC", "0", false))
                LogMessage(3, "(FormCreate) VESK_CAN_LOCK_DOC not reset");
        }
        QApplication::restoreOverrideCursor();
        // Arms the one-second post-login checks, which run once FormCreate returns to the event
        // loop.
        tmrStartup_->start();
        if (context_.Tables())
            context_.Tables()->SetCacheEnabled(false);
        // From here on other workstations may change variables: read them afresh.
        context_.Root->ReleaseVariables();
        LogMessage(2, "Checking default printers...");
        CheckDefaultPrinters();
        LogMessage(2, "(FormCreate) Startup finished");
        return true;
    }
    // Connected but with an inactive user, the close confirmation is skipped before terminating.
    if (context_.Connection.Connected() && user) {
        LogMessage(4, "User \"" + user->Username + "\" not active - quitting...");
        context_.Settings->Session.FormCloseSkipConfirm = true;
    }
    Terminate();
    return false;
}

// The back office's values are taken only when its AppExeLocat names an existing folder (the
// error_code form does not throw); otherwise the INI's database, certificates, tax settings and
// report folder stay.
void TfrmMain::ReadBackOfficeRegistry(TKeyStore& store) {
    TPaths backOffice;
    ReadPathsFromRegistry(store, kBackOfficeKeyPath, backOffice);
    std::error_code error;
    if (backOffice.AppExeLocat.empty()
        || !std::filesystem::is_directory(backOffice.AppExeLocat, error))
        return;
    const auto connection = ReadDbFromRegistry(store, kBackOfficeKeyPath, context_.Key());
    context_.Settings->Db.Assign(connection);
    context_.Settings->Certificates.SetFolder(backOffice.Certificates);
    context_.Settings->Session.TaxSettings.Assign(ReadTaxSettingsFromRegistry(
        store, kBackOfficeKeyPath, context_.Settings->Session.TaxSettings.ToBlock()));
    context_.Paths.Reports = backOffice.Reports;
    LogMessage(2, "Using VeskPaths.Reports report folder: " + context_.Paths.Reports);
}

// Errors become exceptions caught below and logged; callers look at Connected() afterwards. The
// ping timer also calls this to reconnect.
void TfrmMain::ConnectApplicationToDb() {
    try {
        TAppSettings& settings = *context_.Settings;
        // A Port or Pass that could not be read is never replaced by a default.
        if (!settings.Db.IniError.empty())
            throw std::runtime_error(settings.Db.IniError);
        // The directory resolves the server for "Vesk" from the configured user and database, the
        // current values passed as the starting point.
        settings.Db = directory_->GetApplicationServerNew("Vesk", settings.Db.User, settings.Db.Db,
                                                          settings.Db);
        // Parameters are changed only on a closed connection.
        if (context_.Connection.Connected())
            context_.Connection.Disconnect();
        TConnectionParams params = context_.Connection.Params();
        params.Host = settings.Db.Host;
        params.User = settings.Db.User;
        params.Password = settings.Db.Pass;
        params.Database = settings.Db.Db;
        // An empty protocol keeps the one the connection already had.
        if (!settings.Db.Protocol.empty())
            params.Protocol = settings.Db.Protocol;
        params.Port = settings.Db.Port;
        params.Compression = settings.Db.Compression;
        // The certificate paths always name the Certificates folder; TLS is asked for only
        // when the CA file is really there, otherwise every plain server would be refused.
        std::error_code missing;
        // The three TLS fields are all set or all empty, keyed on the CA file: with the CA file
        // missing SslCa, SslCert and SslKey stay empty and the connection is plain.
        params.SslCa =
            std::filesystem::is_regular_file(settings.Certificates.CertificateCA, missing)
                ? WithForwardSlashes(settings.Certificates.CertificateCA)
                : std::string();
        params.SslCert = params.SslCa.empty()
                             ? std::string()
                             : WithForwardSlashes(settings.Certificates.Certificate);
        params.SslKey =
            params.SslCa.empty() ? std::string() : WithForwardSlashes(settings.Certificates.Key);
        context_.Connection.SetParams(std::move(params));
        // The connection logs the connect line (password masked) and runs the session
        // statements; its after-connect action starts the ping.
        if (!context_.Connection.Connect())
            throw std::runtime_error("Connection failed! " + context_.Connection.LastError());
    } catch (const std::exception& error) {
        LogMessage(4, std::string("Error connecting to database: ") + error.what());
    }
}

// Wires the root's callbacks before its managers connect, so they exist from the first use.
void TfrmMain::ConnectManagers() {
    TAppRoot& root = *context_.Root;
    // The other workstations hear of flushed lists and changed report files once
    // messaging runs (it starts with the login).
    root.SetCommandSender([this](const std::string& command, const std::string& /*paramName*/,
                                 const std::string& value) {
        // Before the login creates MQTT a command is dropped without a log line; FLUSH_CACHE sends
        // a flush, every other command a report refresh, and the parameter name is not used.
        if (!context_.Mqtt)
            return;
        const bool sent = command == "FLUSH_CACHE" ? context_.Mqtt->SendFlushCache(value)
                                                   : context_.Mqtt->SendRefreshReport(value);
        if (!sent)
            LogMessage(3, "(SendCommand) " + command + " not sent");
    });
    // Any settings change of the root is written to the INI at once, encrypted with the key.
    root.SetSettingsChanged([this] {
        if (!context_.Settings->Save(context_.IniPath, context_.Key()))
            LogMessage(3, "(Settings) The INI file could not be saved");
    });
    // Every document the till saves is processed and, when fiscal, registered at once.
    TDocProcessingSettings processing;
    processing.CompanyPartnerId = 0; // the company of OWNER_ID
    processing.BoxFolder = context_.Paths.VeskBox;
    root.EnableDocProcessing(std::move(processing));
    // When the root's managers do not connect, the business year, product search and fiscal set-up
    // are all skipped.
    if (!root.ConnectManagers())
        return;
    // Without BUSINESS_YEAR in the database the document manager takes the current local year.
    if (context_.Tables()->GetVariable("BUSINESS_YEAR", false).empty())
        context_.Documents()->SetBusinessYear(
            static_cast<int>(TDateTime::FromLocalSeconds(context_.Clock.Now()).Year()));
    root.StartProductSearch();
    context_.DavBlag()->SetTempFolder(context_.Paths.Temp);
    // The fiscal client's dialogs get this window as parent.
    TFiscalDialogs::Install(*context_.DavBlag(), this);
}

// Does nothing unless the application closes; then the global environment is cleared before the
// managers it points into go.
void TfrmMain::DisconnectManagers(bool applicationIsClosing) {
    if (applicationIsClosing) {
        TPosEnvironment::Install(nullptr, nullptr);
        context_.DisconnectManagers();
    }
}

// A missing theme in Resources is copied from the first shipped location that works.
void TfrmMain::LoadDefaultTheme() {
    const std::filesystem::path theme =
        std::filesystem::path(context_.Paths.Resources) / "Default.postheme";
    std::error_code error;
    if (!std::filesystem::exists(theme, error)) {
        // Shipped with the program instead of downloaded: next to the program's share folder
        // or in the source tree of a developer build.
        const auto program = options_.Environment.ProgramFile.parent_path();
        for (const auto& candidate :
             {program / ".." / "share" / "veskpos" / "Default.postheme",
              program / ".." / ".." / ".." / "resources" / "Default.postheme",
              program / "Default.postheme"}) {
            // The error_code form of copy_file returns false for a missing source instead of
            // throwing, so the loop moves to the next candidate.
            if (std::filesystem::copy_file(candidate, theme, error))
                break;
        }
    }
    // When no candidate was copied the load fails and the failure is logged; start-up goes on.
    if (!context_.Theme->LoadThemeFromFile(theme))
        LogMessage(3, "(FormCreate) Default theme used: " + theme.string() + " not loaded");
}

// Runs at start-up and again after each sale session; the business year, MQTT settings and client
// are refreshed each time, the login dialog only when showDialog is true.
void TfrmMain::StartLoginProcedure(bool showDialog) {
    SetUser({});
    TAppSettings& settings = *context_.Settings;
    if (context_.Documents()) {
        const int year = context_.Documents()->GetBusinessYear();
        // A business year of 0 or below keeps the session's current value.
        if (year > 0)
            settings.Session.BusinessYear = static_cast<std::uint32_t>(year);
    }
    if (context_.Tables())
        settings.Server.Mqtt.LoadDb(*context_.Tables());
    // The client name is made once as a brace-less UUID and saved, so the MQTT client id stays the
    // same across restarts.
    if (settings.Session.MqttClientName.empty()) {
        settings.Session.MqttClientName =
            QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
        if (!settings.Save(context_.IniPath, context_.Key()))
            LogMessage(3, "(StartLoginProcedure) The INI file could not be saved");
    }
    // The manager writes the "MQTT: ClientID=" and "MQTT: Starting..." lines itself.
    const auto clientId = TMqttManager::MakeClientId(kAppTitle, settings.Session.MqttClientName);
    const auto& mqtt = settings.Server.Mqtt;
    // Messaging objects are built only on the first call; later calls reuse them and only hand the
    // client to the root again.
    if (!context_.Mqtt) {
        context_.Mqtt = std::make_unique<TMqttManager>(mqtt, clientId, *dispatcher_);
        commandTarget_ =
            std::make_unique<TMainCommandTarget>(context_, this, [this] { RemoteHelp(); });
        commandHandler_ = std::make_unique<TMqttCommandHandler>(
            *context_.Mqtt, *commandTarget_,
            TMqttCommandHandler::TFolders{context_.Paths.Reports, context_.Paths.Resources},
            mqtt.TrustedSenders);
        // Every packet goes to the settings screen's display listener, when one is set, before the
        // command handler.
        context_.Mqtt->SetPacketHandler([this](const TXmlPacket& packet, std::string_view payload) {
            // The settings screen listens for the displays' answers while it searches.
            if (displayListener_)
                displayListener_(packet);
            commandHandler_->Handle(packet, payload);
        });
        // A close or a cash movement tells the other tills, so their till status follows.
        context_.PosEvents = std::make_unique<TMqttPosEventSender>(*context_.Mqtt);
        if (context_.Root)
            context_.Root->SetPosEventSender(context_.PosEvents.get());
        // A client that does not start is logged; the login still goes on.
        if (!context_.Mqtt->Start())
            LogMessage(3, "(StartLoginProcedure) MQTT client not started");
    }
    // Managers made again after a reconnect get the same client.
    if (context_.Root)
        context_.Root->SetMqttManager(context_.Mqtt.get());
    if (!showDialog)
        return;

    // The cancel key reads as shutting down when ShutDownOnClose is set, the mode in which
    // ShowLoginPad powers the workstation off on cancel.
    const QString cancelCaption =
        settings.Session.ShutDownOnClose ? QStringLiteral("Ugasni") : QStringLiteral("Izhod");
    bool cancelled = false;
    // The first callback shows the pad and records a cancel (no PIN); the second checks the PIN,
    // turns compression on, remembers a non-empty user name as LastUser and reports whether the
    // user is active.
    TLoginLoop loop(
        [&]() -> std::optional<std::string> {
            auto pin = ShowLoginPad(cancelCaption);
            cancelled = !pin;
            return pin;
        },
        [&](const std::string& pin) {
            TUser* user = context_.Root->CheckUser(pin, settings.Db.Db, true);
            settings.Db.Compression = true;
            if (!user->Username.empty())
                settings.LastUser = user->Username;
            return user->Active;
        });
    const auto outcome = loop.Run();
    TUser* user = context_.CurrentUser();
    // A cancel marks the current user inactive, which later checks of Active see, and ends the
    // program.
    if (outcome == TLoginOutcome::Cancelled || cancelled) {
        hide();
        if (user)
            user->Active = false;
        Terminate();
        return;
    }
    if (!user || !user->Active) {
        Terminate();
        return;
    }
    LogMessage(2, "Successful login: " + user->Username);
    SetUser(QString::fromStdString(user->Username));
    // Logging in as "admin" leaves demo mode, and an administrator never shuts the workstation
    // down on close.
    if (user->Username == "admin")
        settings.Session.DemoMode = false;
    if (user->IsAdmin)
        settings.Session.ShutDownOnClose = false;
    if (context_.Tables()) {
        settings.SetAppVar("SHOW_SERIALS", context_.Tables()->GetVariable("SHOW_SERIALS", true));
        settings.SetAppVar("SHOW_KONSIG", context_.Tables()->GetVariable("SHOW_KONSIG", true));
        settings.SetAppVar("TAX_LO", SqlFloat(context_.Tables()->TaxLo()));
        settings.SetAppVar("TAX_HI", SqlFloat(context_.Tables()->TaxHi()));
        // Only a positive leading number sets the limit: "200" and "200x" give " Limit 200", while
        // "0", "abc" or an empty value leave the clause as it was.
        const auto limit = context_.Tables()->GetVariable("SQL_LIMIT", true);
        int rows = 0;
        if (std::from_chars(limit.data(), limit.data() + limit.size(), rows).ec == std::errc{}
            && rows > 0)
            SetSqlLimitClause(" Limit " + std::to_string(rows));
    }
    settings.SetAppVar("USER_NAME", user->RealName);
    settings.SetAppVar("USER_LOGIN", user->Username);
    settings.SetAppVar("CURRENT_BUSINESS_YEAR", std::to_string(settings.Session.BusinessYear));
    settings.SetAppVar("DOC_HEADER", settings.PrintSettings.Header);
    settings.SetAppVar("DOC_FOOTER", settings.PrintSettings.Footer);
    settings.SetAppVar("DOC_ADDRESS", settings.PrintSettings.WorkingAddress);
    // The welcome message is shown only without a ShowMessage callback.
    if (!options_.ShowMessage)
        TfrmMessage::ShowPassing(this, 1,
                                 Tr("Pozdravljen/a, ") + QString::fromStdString(user->RealName));
    // Checked after every login, not only at start-up.
    CheckCertificateExpiry();
}

// Runs only with fiscal registration active; a missing fiscal client or an unreadable certificate
// is logged as an error and never shown.
void TfrmMain::CheckCertificateExpiry() {
    const auto& tax = context_.Settings->Session.TaxSettings;
    if (!tax.Active)
        return;
    try {
        if (!context_.DavBlag())
            throw std::runtime_error("the fiscal client is not running");
        const auto expiry = context_.DavBlag()->CheckExpire();
        if (!expiry)
            throw std::runtime_error("the certificate cannot be read");
        // Today is taken in whole UTC days and the end date from the certificate's year, month and
        // day; TStartupChecks decides whether a warning is due and how many days it names.
        const auto today = std::chrono::floor<std::chrono::days>(context_.Clock.UtcNow());
        const std::chrono::sys_days end{std::chrono::year{expiry->Year}
                                        / std::chrono::month{static_cast<unsigned>(expiry->Month)}
                                        / std::chrono::day{static_cast<unsigned>(expiry->Day)}};
        const auto warning = TStartupChecks::CertificateExpiry(today, end);
        if (!warning)
            return;
        LogMessage(4, "FURS check near expire: " + std::to_string(warning->Days));
        const QString days = QString::number(warning->Days);
        // Expired picks the already-expired text; the day count is the one the check returned.
        ShowModalMessage(warning->Expired
                             ? Tr("Pozor! FURS certifikat je potekel pred ") + days + Tr(" dnevi!")
                             : Tr("Pozor! FURS certifikat bo potekel čez ") + days + Tr(" dni!"),
                         300);
    } catch (const std::exception& error) {
        LogMessage(4, std::string("FURS check error: ") + error.what());
    }
}

// Empty printer choices get the system default in memory only; nothing is saved here. An exception
// from the system query is logged.
void TfrmMain::CheckDefaultPrinters() {
    try {
        auto& print = context_.Settings->PrintSettings;
        const std::string printer = TSystemInfo::DefaultPrinterName();
        if (print.PosPrinter.empty()) {
            LogMessage(3, "(PosPrinter) No printer selected - setting to default: " + printer);
            print.PosPrinter = printer;
        }
        if (print.PosPrinterTax.empty()) {
            LogMessage(3, "(PosPrinterTax) No printer selected - setting to default: " + printer);
            print.PosPrinterTax = printer;
        }
    } catch (const std::exception& error) {
        LogMessage(4, std::string("Error setting default printer: ") + error.what());
    }
}

// Does nothing without a connection; the splash then stays as it is.
void TfrmMain::StartupTimerFired() {
    tmrStartup_->stop();
    if (!context_.Connection.Connected())
        return;
    TUser* user = context_.CurrentUser();
    const std::string login = user ? user->Username : std::string();
    const std::string osVersion = TSystemInfo::OsVersionText();
    LogMessage(2, "Windows version: " + osVersion);
    if (context_.Tables()) {
        context_.Tables()->Log(login, 6, osVersion, "", 1);
        context_.Tables()->Log(
            login, 6,
            "VeskPOS version: " + context_.Settings->Session.Versions.GetApplicationVersionString(),
            kAppTitle, 1);
    }
    // Unconfirmed invoices are resent only with the resender active, which also starts the
    // five-minute resend timer; what is still overdue is shown once, line by line.
    if (TFursResender* resender = context_.Resender()) {
        // What the service did not confirm before is sent first; what is left is counted.
        std::vector<std::string> overdue;
        if (resender->Active()) {
            overdue = resender->Resend(false).Overdue;
            tmrResend_->start();
        }
        if (!overdue.empty())
            ShowModalMessage(QString::fromStdString(JoinLines(overdue)), 400);
        // The warning counts as the fiscal client does: every fiscal invoice without an EOR.
        const auto unsent = context_.DavBlag()->CountUnsent();
        if (unsent < 0)
            LogMessage(3, "(StartupTimer) The unsent fiscal invoices could not be counted");
        else if (context_.Settings->Session.TaxSettings.Active && unsent > 0)
            ShowModalMessage(QString::number(unsent)
                                 + Tr(" računov še ni bilo poslanih na FURS. Račune pošlješ s "
                                      "klikom na gumb \"Pošlji na FURS\", poskrbi, da se vsi "
                                      "računi pravočasno pošljejo!"),
                             400);
    }
    const bool inventoryMode =
        context_.Stock() && context_.Stock()->GetMode() == TStockManagerMode::smmInventory;
    if (context_.Documents()) {
        // Today is the local date; when the business year was not opened the till says so and
        // closes.
        const auto today = std::chrono::year_month_day{
            std::chrono::floor<std::chrono::days>(context_.Clock.Now())};
        if (TStartupChecks::BusinessYearNotOpened(today, context_.Documents()->GetBusinessYear(),
                                                  user && user->IsReadOnly, inventoryMode)) {
            ShowModalMessage(Tr(" Poslovno leto še ni bilo odprto. Odpri Vesk in sledi navodilom "
                                "za otvoritev novega poslovnega leta. VeskPOS se bo sedaj zaprl"),
                             400);
            close();
            return;
        }
    }
    // The channel sync runs only with accommodation set up.
    if (context_.Root && context_.Root->Accommodation())
        tmrChannelSync_->start();
    // In inventory mode the till never sells: it shows the open inventory, or a notice when none
    // is open, and closes either way.
    if (inventoryMode) {
        // While the stock is counted the till counts instead of selling; without an open
        // inventory to count on it only says why it closes.
        if (ShowInventory()) {
            close();
            return;
        }
        ShowInventoryNotice(Tr("Med izvajanjem inventure prodaja ni možna.\rProsim, preveri "
                               "stanje inventure in poskusi ponovno po izvedenem zaključku "
                               "inventure."));
        close();
        return;
    }
    // The splash hides; each pass shows the sale screen, then asks for a login again. A rejected
    // sale screen, a cancelled login or an inactive user close the window, which through
    // closeEvent ends the program.
    hide();
    for (;;) {
        if (!ShowReadyWindow()) {
            close();
            return;
        }
        StartLoginProcedure(true);
        user = context_.CurrentUser();
        if (terminated_ || !user || !user->Active) {
            close();
            return;
        }
    }
}

// A failed ping or a thrown error reconnects; the success line is written even after a reconnect.
void TfrmMain::PingTimerFired() {
    try {
        LogMessage(1, "Pinging server...");
        if (!context_.Connection.Ping()) {
            LogMessage(4, "Server ping failed! Reconnecting...");
            ConnectApplicationToDb();
        }
        LogMessage(1, "Server ping successful.");
    } catch (const std::exception& error) {
        LogMessage(4, error.what());
        ConnectApplicationToDb();
    }
}

// Skipped without an active resender or without a connection; the next tick tries again.
void TfrmMain::ResendTimerFired() {
    TFursResender* resender = context_.Resender();
    if (!resender || !resender->Active() || !context_.Connection.Connected())
        return;
    // The operator heard of the late ones at start-up; the timer only logs them.
    const auto report = resender->Resend(false);
    for (const auto& overdue : report.Overdue)
        LogMessage(3, "(ResendTimer) " + overdue);
}

// Called every minute; the sync's Tick decides whether its interval has passed, and its result is
// not used here.
void TfrmMain::ChannelSyncTimerFired() {
    TAccommodationRoot* accommodation = context_.Root ? context_.Root->Accommodation() : nullptr;
    if (!accommodation || !context_.Connection.Connected())
        return;
    // A pull that failed is logged by the plan manager; the next interval tries again.
    (void)accommodation->ChannelSync().Tick();
}

// closing_ makes a second call do nothing, e.g. when the window closes again after a first close.
void TfrmMain::FormClose() {
    if (closing_)
        return;
    closing_ = true;
    try {
        // The update on close runs only when start-up was not terminated, the version is below
        // current and VERSION_UPDATE_ON_CLOSE is "1"; a started installer returns at once, and the
        // quit that actWebUpdateExecute asked for ends the program.
        if (!terminated_ && context_.Tables() && context_.Settings
            && context_.Settings->Session.Versions.ApplicationVersionBelowCurrent(
                *context_.Tables())
            && context_.Tables()->GetVariable("VERSION_UPDATE_ON_CLOSE", false) == "1") {
            actWebUpdateExecute();
            if (terminated_)
                return;
        }
        // A connected client tells the others it leaves; the 500 ms pause comes between that
        // packet and the teardown below.
        if (context_.Mqtt && context_.Mqtt->IsConnected()) {
            if (!context_.Mqtt->SendDisconnected())
                LogMessage(3, "(FormClose) The disconnected packet was not sent");
            QThread::msleep(500);
        }
        // All four timers stop first, so none fires after the managers and the connection are
        // gone.
        tmrPing_->stop();
        tmrStartup_->stop();
        tmrResend_->stop();
        tmrChannelSync_->stop();
        DisconnectManagers(true);
        context_.Connection.Disconnect();
    } catch (const std::exception& error) {
        LogMessage(4, error.what());
    }
}

namespace {

// Reports whether the program started; an existing file is started detached by its full path,
// anything else goes through the shell helper.
bool StartProgram(const QString& command, const QStringList& arguments) {
    // A downloaded program is started by its path, which may hold blanks.
    if (QFileInfo(command).isFile())
        return QProcess::startDetached(command, arguments);
    return TShellActions::StartCommand(command, arguments);
}

} // namespace

// Used for CRITICAL_UPDATE, the update on close, the settings screen and the login pad. Errors go
// to the ShowMessage callback when set, otherwise to a critical rich-text box with the footer as
// informative text.
void TfrmMain::actWebUpdateExecute() {
    const auto& services = context_.Settings->Services;
    TWebUpdate update(
        shell_,
        TWebUpdate::TSources{services.UrlUpdate, services.UrlRemoteSupport, services.UrlHelp,
                             services.UrlProduct},
        context_.Paths.Temp,
        [this](const QString& title, const QString& text, const QString& footer) {
            if (options_.ShowMessage) {
                options_.ShowMessage(text, 300);
                return;
            }
            QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, this);
            box.setTextFormat(Qt::RichText);
            box.setInformativeText(footer);
            box.exec();
        },
        StartProgram);
    // A started installer ends this program: the close confirmation is skipped, terminated_ is set
    // and the event loop is asked to quit.
    if (update.Run()) {
        context_.Settings->Session.FormCloseSkipConfirm = true;
        Terminate();
        QCoreApplication::quit();
    }
}

// Called from the login pad and through the MQTT command target; no error callback is given and
// any failure gives one short message, 200 high.
void TfrmMain::RemoteHelp() {
    const auto& services = context_.Settings->Services;
    TWebUpdate update(shell_,
                      TWebUpdate::TSources{services.UrlUpdate, services.UrlRemoteSupport,
                                           services.UrlHelp, services.UrlProduct},
                      context_.Paths.Temp, {}, StartProgram);
    if (!update.RunRemoteSupport())
        ShowModalMessage(Tr("Oddaljene pomoči ni bilo moč zagnati."), 200);
}

// Closing the window always runs FormClose and quits the event loop, so the splash is the
// application.
void TfrmMain::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
    QCoreApplication::quit();
}

// The height goes to the message dialog; a ShowMessage callback replaces the dialog entirely.
void TfrmMain::ShowModalMessage(const QString& text, int height) {
    if (options_.ShowMessage) {
        options_.ShowMessage(text, height);
        return;
    }
    TfrmMessage message(this, 0, true, height, 0, text);
    message.exec();
}

// False when stock or documents are missing or no inventory is open for the current business year;
// true once the inventory was shown, through the callback or the full-screen dialog.
bool TfrmMain::ShowInventory() {
    if (!context_.Stock() || !context_.Documents())
        return false;
    TInventoryServices services(*context_.Stock(), *context_.Documents());
    const auto inventory = services.OpenInventory(context_.Documents()->GetBusinessYear());
    if (!inventory)
        return false;
    if (options_.ShowInventory) {
        options_.ShowInventory(*inventory);
        return true;
    }
    TfrmPosInventory screen(nullptr, *inventory, services);
    screen.FitToScreen(context_.Settings->Session.SizeableWindow);
    screen.exec();
    return true;
}

// The settings screen gets the managers, the printer list and two savers: SaveSettings writes the
// INI and the server settings, SaveLocalSettings only the INI.
void TfrmMain::OpenSettings(TfrmPOS& sale) {
    TUser* user = context_.CurrentUser();
    TSettingsServices::TParts parts;
    parts.Tables = context_.Tables();
    parts.Print = context_.Root->Printing();
    parts.Mqtt = context_.Mqtt.get();
    // The listener is stored in displayListener_, which the MQTT packet handler calls with every
    // packet.
    parts.ListenForDisplays = [this](TSettingsServices::TPacketListener listener) {
        displayListener_ = std::move(listener);
    };
    parts.Printers = [] { return TCupsPrinters::Names(); };
    parts.SaveSettings = [this] {
        return context_.Settings->SaveSettings(context_.IniPath, context_.Key(),
                                               *context_.Tables());
    };
    parts.SaveLocalSettings = [this] {
        return context_.Settings->Save(context_.IniPath, context_.Key());
    };
    TSettingsServices services(std::move(parts));
    TfrmPosSettings::TActions actions;
    actions.OpenDataFolder = [this] {
        (void)TShellActions::Execute(QString::fromStdString(context_.Paths.Application));
    };
    actions.OpenProgramFolder = [this] {
        (void)TShellActions::Execute(QString::fromStdString(context_.Paths.AppExeLocat));
    };
    actions.RunUpdate = [this] { actWebUpdateExecute(); };
    TfrmPosSettings::TOperator rights;
    // Without a current user both rights are false.
    rights.IsAdministrator = user && user->IsAdmin;
    rights.IsPowerUser = user && user->IsPower;
    (void)TfrmPosSettings::Execute(&sale, rights, *context_.Settings, services, std::move(actions));
    // The window mode and the product panel may have changed with the settings.
    const TSystemVariables& session = context_.Settings->Session;
    sale.FitToScreen(session.SizeableWindow);
    sale.SetButtonsPanel(session.DirectSearch, session.DirectSearchAlign, session.DirectSearchSize,
                         session.SearchCategory);
}

// False without a theme or when the editor is cancelled; true after an accepted edit, even when
// saving the button size failed (that is only logged).
bool TfrmMain::EditTheme(TfrmPOS& sale) {
    if (!context_.Theme)
        return false;
    auto& session = context_.Settings->Session;
    TfrmThemeEditor editor(&sale, *context_.Theme, context_.Paths.Resources,
                           context_.Paths.UserMyDocs,
                           {session.CustomButtonHeight, session.CustomButtonWidth});
    if (editor.exec() != QDialog::Accepted)
        return false;
    // The theme itself is in "Default.postheme"; the tile size is the workstation's.
    session.CustomButtonHeight = editor.ButtonSize().Height;
    session.CustomButtonWidth = editor.ButtonSize().Width;
    if (!context_.Settings->Save(context_.IniPath, context_.Key()))
        LogMessage(TLogLevel::Warning, "(EditTheme) The button size is not stored");
    return true;
}

// Does nothing without accommodation.
void TfrmMain::ChooseReservation(TfrmPOS& sale) {
    TAccommodationRoot* accommodation = context_.Root->Accommodation();
    if (!accommodation)
        return;
    const TDateTime today = accommodation->Bookings().Today();
    // The picker lists the coming week itself; the range is what it is given to begin with.
    TfrmPosBooking picker(&sale, accommodation->Bookings(), today, TDateTime(today.Days() + 3));
    // A stay is loaded only for an accepted pick with a positive id.
    const auto stay = picker.exec() == QDialog::Accepted && picker.ChosenId() > 0
                          ? accommodation->Plan().Load(picker.ChosenId())
                          : nullptr;
    // The sale screen's document is opened for editing even when nothing was picked.
    sale.EditDoc();
    if (!stay)
        return;
    TReservationBill::TResult result;
    const std::string forceTemplate = context_.Tables()->GetVariable("FORCE_TEMPLATE", true);
    // The callback stores Fill's result through the reference, so the notes below show what Fill
    // reported; if FillDocument never called it, result keeps its default values.
    sale.FillDocument([&](TDocument& bill) {
        result = TReservationBill::Fill(bill, *stay, accommodation->Plan(), forceTemplate);
        return result.Filled;
    });
    if (result.NoPersons)
        ShowModalMessage(Tr("Opomba:\r\rSmoobu nima vpisanega števila oseb, prosim, ročno vpiši "
                            "turistično takso"),
                         300);
    if (!result.InternalNotes.empty())
        ShowModalMessage(Tr("Interne opombe:\r\r") + QString::fromStdString(result.InternalNotes),
                         400);
}

// The actions capture the sale screen by reference and are valid only while it exists, i.e. during
// ShowReadyWindow.
void TfrmMain::AddScreenActions(TfrmPOS& sale) {
    TAppRoot& root = *context_.Root;
    sale.AddScreenAction(Tr("Nastavitve"), "btnSettings", [this, &sale] { OpenSettings(sale); });
    sale.SetScreens(
        {[this, &sale] { OpenSettings(sale); }, [this, &sale] { return EditTheme(sale); }});
    TAccommodationRoot* accommodation = root.Accommodation();
    // The booking actions appear only with accommodation present and the hostel setting active.
    if (!accommodation || !context_.Settings->Server.Hostel.Active)
        return;
    // Choosing a reservation is offered only in the hostel source mode; the bookings button is
    // added in either mode.
    if (context_.Settings->Server.PosSourcesMode == TPosSourceMode::psmHostel)
        sale.AddScreenAction(Tr("Izberi rezervacijo"), "btnReservation",
                             [this, &sale] { ChooseReservation(sale); });
    // The booking list starts on today only; an accepted booking with a positive id is billed into
    // the current document by the accommodation root.
    sale.AddScreenAction(Tr("Rezervacije"), "btnBookings", [&sale, accommodation] {
        const TDateTime today = accommodation->Bookings().Today();
        TfrmPosBooking picker(&sale, accommodation->Bookings(), today, today);
        if (picker.exec() != QDialog::Accepted || picker.ChosenId() <= 0)
            return;
        const int bookingId = picker.ChosenId();
        sale.FillDocument([accommodation, bookingId](TDocument& bill) {
            return accommodation->BillBooking(bill, bookingId);
        });
    });
}

// The confirm dialog becomes a one-button notice: the No tile is hidden and Yes relabelled, each
// only when found by name.
void TfrmMain::ShowInventoryNotice(const QString& text) {
    if (options_.ShowMessage) {
        options_.ShowMessage(text, 350);
        return;
    }
    TfrmPosConfirm notice(this, 350, 600, text);
    if (auto* no = notice.findChild<TTouchTile*>(QStringLiteral("btnNo")))
        no->hide();
    if (auto* yes = notice.findChild<TTouchTile*>(QStringLiteral("btnYes")))
        yes->setText(Tr("Ok!"));
    notice.exec();
}

// A ShowPad callback replaces the pad; otherwise the pad shows version, "database.host" and the
// connection state.
std::optional<std::string> TfrmMain::ShowLoginPad(const QString& cancelCaption) {
    if (options_.ShowPad)
        return options_.ShowPad(cancelCaption);
    TLoginPadOptions pad;
    pad.VersionText =
        QString::fromStdString(context_.Settings->Session.Versions.GetApplicationVersionString());
    pad.DatabaseText =
        QString::fromStdString(context_.Settings->Db.Db + "." + context_.Settings->Db.Host);
    pad.DatabaseConnected = context_.Connection.Connected();
    pad.CancelCaption = cancelCaption;
    if (context_.Tables()) {
        // Only a positive number from POS_MAX_PIN limits the PIN length; anything else keeps the
        // pad's default.
        const auto maxPin = context_.Tables()->GetVariable("POS_MAX_PIN", true);
        int length = 0;
        if (std::from_chars(maxPin.data(), maxPin.data() + maxPin.size(), length).ec == std::errc{}
            && length > 0)
            pad.MaxPinLength = length;
    }
    TfrmLogin login(this, pad);
    // The version check needs the tables, so the startup hook is set only with them. It marks
    // VERSION_INSTALLED_VESKPOS, demands an update below the minimal version, and reports a
    // pending one below current unless VERSION_UPDATE_ON_CLOSE is "1", e.g. below current with "1"
    // gives UpToDate here and FormClose updates.
    if (context_.Tables())
        login.OnStartup = [this]() {
            if (!context_.Tables()->SetVariable("VERSION_INSTALLED_VESKPOS", "1", false))
                LogMessage(3, "(Login) VERSION_INSTALLED_VESKPOS not stored");
            auto& versions = context_.Settings->Session.Versions;
            if (versions.ApplicationVersionBelowMinimal(*context_.Tables()))
                return TVersionCheck::UpdateRequired;
            if (versions.ApplicationVersionBelowCurrent(*context_.Tables())
                && context_.Tables()->GetVariable("VERSION_UPDATE_ON_CLOSE", false) != "1")
                return TVersionCheck::UpdatePending;
            return TVersionCheck::UpToDate;
        };
    login.OnUpdate = [this] { actWebUpdateExecute(); };
    login.OnRemoteHelp = [this] { RemoteHelp(); };
    login.OnTerminate = [this] { Terminate(); };
    // A rejected pad powers the workstation off in ShutDownOnClose mode (a failure is logged) and
    // returns no PIN in every case.
    if (login.exec() != QDialog::Accepted) {
        if (context_.Settings->Session.ShutDownOnClose
            && !TShellActions::PowerOff(QString::fromStdString(shell_.PowerOffCommand)))
            LogMessage(4, "(Login) The workstation could not be powered off");
        return std::nullopt;
    }
    return login.Pin();
}

// A ShowReady callback replaces the screen; without stock, documents or tables a plain ready
// dialog with the user's name stands in for the sale screen. True means the login is asked again.
bool TfrmMain::ShowReadyWindow() {
    if (options_.ShowReady)
        return options_.ShowReady();
    TUser* user = context_.CurrentUser();
    if (!context_.Stock() || !context_.Documents() || !context_.Tables()) {
        TfrmReady ready(nullptr, user ? QString::fromStdString(user->RealName) : QString());
        return ready.exec() == QDialog::Accepted;
    }
    TSaleServices::TParts parts;
    parts.Stock = context_.Stock();
    parts.Documents = context_.Documents();
    parts.Tables = context_.Tables();
    parts.Mqtt = context_.Mqtt.get();
    parts.Search = context_.ProductSearch();
    parts.Settings = context_.Settings.get();
    // The server saver writes to the database, the local one only the INI.
    parts.SaveServerSettings = [this] { return context_.Settings->SaveDb(*context_.Tables()); };
    parts.SaveLocalSettings = [this] {
        return context_.Settings->Save(context_.IniPath, context_.Key());
    };
    TSaleServices services(std::move(parts));
    TSaleOperator saleOperator;
    if (user) {
        saleOperator.RealName = QString::fromStdString(user->RealName);
        saleOperator.IsAdministrator = user->IsAdmin;
        saleOperator.IsPowerUser = user->IsPower;
    }
    TfrmPOS sale(nullptr, services,
                 TSaleServices::ReadSettings(*context_.Settings, *context_.Tables()), saleOperator);

    // "Shrani dok." saves through the root's processing: stock around the save, the invoice
    // registered with the tax authority after it, the partner payments.
    TAppRoot& root = *context_.Root;
    TCheckoutServices::TParts checkoutParts;
    checkoutParts.Documents = root.Documents();
    checkoutParts.Tables = root.Tables();
    checkoutParts.Partners = root.Partners();
    checkoutParts.Payments = root.Payments();
    checkoutParts.Mqtt = context_.Mqtt.get();
    checkoutParts.Printing = PrintModule();
    checkoutParts.Settings = context_.Settings.get();
    // The operator is read from the root at each call, so it follows the user of the current
    // login.
    checkoutParts.Operator = [&root] { return root.CurrentUser()->Username; };
    // Closing a stay with its bill is wired only when accommodation exists; its result is ignored.
    if (TAccommodationRoot* accommodation = root.Accommodation())
        checkoutParts.CloseStay = [accommodation](const TDocument& bill) {
            (void)accommodation->Plan().CloseBookingOfDocument(bill);
        };
    TCheckoutServices checkout(std::move(checkoutParts));
    // The checkout settings depend on whether the resender is active.
    sale.SetCheckout(checkout, TCheckoutServices::ReadSettings(*context_.Settings, *root.Tables(),
                                                               root.Resender()->Active()));

    // The till-closing screen on the journal, printing its rows, lists and explanations.
    std::unique_ptr<TTillCloseServices> tillClose;
    // The till-closing screen needs the POS journal and a logged-in user.
    if (root.Pos() && user) {
        auto closeSettings = TTillCloseSettings::Read(*context_.Settings, *root.Tables(), *user);
        tillClose = std::make_unique<TTillCloseServices>(*root.Pos(), *root.Tables(), PrintModule(),
                                                         closeSettings);
        sale.SetTillClose(*tillClose, std::move(closeSettings));
    }

    // Tables, open orders and the issued documents, on the journal of the root.
    TSaleDialogPrompts listDialogs;
    std::unique_ptr<TDocListServices> lists;
    std::unique_ptr<TFloorPlanServices> floorPlan;
    std::unique_ptr<TDocListDialogPrompts> listPrompts;
    std::unique_ptr<TPosOrderActions> orderActions;
    // The order settings are read with the resender flag false and give the order and default
    // document types used below.
    const auto orderSettings =
        TCheckoutServices::ReadSettings(*context_.Settings, *root.Tables(), false);
    // Order handling needs the POS journal and a sale screen with an order desk.
    if (root.Pos() && sale.OrderDesk()) {
        TDocListServices::TParts listParts;
        listParts.Documents = root.Documents();
        listParts.Tables = root.Tables();
        listParts.Partners = root.Partners();
        listParts.Payments = root.Payments();
        listParts.Journal = root.Pos();
        listParts.Printing = PrintModule();
        listParts.Settings = context_.Settings.get();
        listParts.Operator = [&root] { return root.CurrentUser()->Username; };
        lists = std::make_unique<TDocListServices>(std::move(listParts));
        floorPlan = std::make_unique<TFloorPlanServices>(*root.Pos(), *root.Documents(),
                                                         orderSettings.OrderDocTypeId);
        listPrompts = std::make_unique<TDocListDialogPrompts>(&sale, listDialogs, nullptr);
        const auto& server = context_.Settings->Server;
        // Rights combine the user's administrator and power flags with the server switches for
        // storno, reprint and hiding the POS status.
        const TPosRights rights({user && user->IsAdmin, user && user->IsPower},
                                {server.NoStorno, server.NoReprint, server.HidePosStatus});
        orderActions = std::make_unique<TPosOrderActions>(
            TPosOrderActions::TParts{&sale, sale.OrderDesk(), lists.get(), floorPlan.get(),
                                     listPrompts.get(), &listDialogs, orderSettings.OrderDocTypeId,
                                     orderSettings.DefaultDocTypeId},
            rights);
        sale.SetOrderActions(*orderActions);
    }

    // The fiscal tile, resending, the invoice book, log-off, remote help, the customer by
    // tax number and the workstation's tools.
    TSaleScreenExtras extras(context_, root.Resender(), shell_);
    extras.Attach(sale);

    AddScreenActions(sale);
    sale.FitToScreen(context_.Settings->Session.SizeableWindow);
    // The services built above are locals of this method and go when it returns, after the sale
    // screen's session ended.
    return sale.exec() == QDialog::Accepted;
}

// Returns nullptr without a root. The Qt page output and print dialogs are made and handed to the
// root once, together with the Reports and Exprts folders; later calls reuse them.
TmodMain* TfrmMain::PrintModule() {
    if (!context_.Root)
        return nullptr;
    if (!printPages_) {
        printPages_ = std::make_unique<TQtPageOutput>();
        printDialogs_ = std::make_unique<TQtPrintDialogs>();
        context_.Root->SetPrintDevices(
            printPages_.get(), printDialogs_.get(),
            TPrintFolders{context_.Paths.Reports, context_.Paths.Exprts});
    }
    return context_.Root->PrintModule();
}

} // namespace vesk
