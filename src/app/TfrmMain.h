#pragma once
// The main form: the splash window that runs the start-up, owns the process-wide objects
// through the application context, keeps the database alive and closes everything down.

#include "app/TAppContext.h"
#include "app/TShellSettings.h"
#include "config/TPaths.h"
#include "data/TApplicationDirectory.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QLockFile;
class QTimer;

namespace vesk {

class IPageOutput;
class IPrintDialogs;
class TDocument;
class TXmlPacket;
class TmodMain;
class TfrmPOS;
class TMainCommandTarget;
class TMqttCommandHandler;
class TQtUiDispatcher;
class TKeyStore;

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    /// What the start-up asks of its surroundings; the program uses the defaults, tests
    /// replace them so nothing waits for an operator.
    struct TOptions {
        TPathsEnvironment Environment;
        /// The per-user key store root (registry stand-in).
        std::filesystem::path KeyStoreRoot;
        /// Shows the PIN pad; the typed PIN or nullopt on cancel. Unset: the pad "Prijava".
        std::function<std::optional<std::string>(const QString& cancelCaption)> ShowPad;
        /// Shows a modal operator message. Unset: the message window.
        std::function<void(const QString& text, int height)> ShowMessage;
        /// Shows the window that stands in for the sale screen; true when the operator logged
        /// off. Unset: the themed "ready" window.
        std::function<bool()> ShowReady;
        /// Starts the program again without arguments (after a settings import).
        std::function<void()> Restart;
        /// Shows the counting screen on the open inventory. Unset: "Inventurni popis".
        std::function<void(TDocument& inventory)> ShowInventory;
    };

    explicit TfrmMain(TOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    /// The start-up; false when the program has to end (the reason is logged). `argument`
    /// is the first command-line argument or empty.
    [[nodiscard]] bool FormCreate(const std::string& argument);
    /// Connects `dbMain` with the current settings, after the directory lookup. Never raises.
    void ConnectApplicationToDb();
    void ConnectManagers();
    void DisconnectManagers(bool applicationIsClosing);
    /// The login sequence; afterwards the current user tells whether it succeeded.
    void StartLoginProcedure(bool showDialog);
    void SetUser(const QString& userName);
    /// The start-up checks and the window after them (the start-up timer's work).
    void StartupTimerFired();
    /// The 30-second keep-alive.
    void PingTimerFired();
    /// Registers the invoices still waiting for their EOR (the resend timer's work).
    void ResendTimerFired();
    /// Pulls the channel manager's reservations when their interval has passed.
    void ChannelSyncTimerFired();
    /// The orderly shut-down.
    void FormClose();
    /// Downloads, checks and installs the update; ends the program when the installer runs.
    void actWebUpdateExecute();
    /// Fetches, checks and starts the remote-support program.
    void RemoteHelp();

    [[nodiscard]] TAppContext& Context() { return context_; }
    [[nodiscard]] QTimer* StartupTimer() const { return tmrStartup_; }
    [[nodiscard]] QTimer* PingTimer() const { return tmrPing_; }
    [[nodiscard]] QTimer* ResendTimer() const { return tmrResend_; }
    [[nodiscard]] QTimer* ChannelSyncTimer() const { return tmrChannelSync_; }
    [[nodiscard]] QString StatusText() const;
    /// Set when the program must end (a check or the operator said so).
    [[nodiscard]] bool Terminated() const { return terminated_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The start-up, step by step; a step that returns false ends the program.
    void PrepareFolders();
    [[nodiscard]] bool ReadArgument(const std::string& argument);
    void OpenLogAndSettings();
    [[nodiscard]] bool ReadRegistryKeys();
    [[nodiscard]] bool ConnectSharedDatabase();
    void LoadManagers();
    [[nodiscard]] bool CheckDatabaseVariables();
    [[nodiscard]] bool FinishStartup();
    [[nodiscard]] TKeyStore KeyStore() const;

    void Terminate();
    void ReadBackOfficeRegistry(TKeyStore& store);
    void CheckCertificateExpiry();
    void CheckDefaultPrinters();
    void LoadDefaultTheme();
    void ShowModalMessage(const QString& text, int height);
    /// The inventory notice: the question dialog with only its "Ok!" tile.
    void ShowInventoryNotice(const QString& text);
    /// The counting screen when the inventory mode has one open inventory; false when there is
    /// none to count on.
    bool ShowInventory();
    /// The sale screen's tiles for the screens around the sale (settings, bookings).
    void AddScreenActions(TfrmPOS& sale);
    /// "Nastavitve" (it checks the operator's right), then the window mode again.
    void OpenSettings(TfrmPOS& sale);
    /// "Izberi rezervacijo": the chosen stay billed on a new receipt.
    void ChooseReservation(TfrmPOS& sale);
    /// "Uredi videz"; true when a new theme was confirmed.
    bool EditTheme(TfrmPOS& sale);
    [[nodiscard]] std::optional<std::string> ShowLoginPad(const QString& cancelCaption);
    [[nodiscard]] bool ShowReadyWindow();
    /// The root's printing module on the Qt page devices and dialogs; made at the first
    /// print after the login. Null without the managers it prints from.
    [[nodiscard]] TmodMain* PrintModule();

    TOptions options_;
    TAppContext context_;
    std::unique_ptr<TApplicationDirectory> directory_;
    std::unique_ptr<TQtUiDispatcher> dispatcher_;
    std::unique_ptr<QLockFile> instanceLock_;
    std::unique_ptr<IPageOutput> printPages_;
    std::unique_ptr<IPrintDialogs> printDialogs_;
    TShellSettings shell_;
    std::unique_ptr<TMainCommandTarget> commandTarget_;
    std::unique_ptr<TMqttCommandHandler> commandHandler_;
    QLabel* title_;
    QLabel* status_;
    QTimer* tmrStartup_;
    QTimer* tmrPing_;
    QTimer* tmrResend_;
    QTimer* tmrChannelSync_;
    /// Hears the packets while the settings screen searches for customer displays.
    std::function<void(const TXmlPacket&)> displayListener_;
    std::string keyError_;
    bool hasArgument_ = false;
    bool terminated_ = false;
    bool closing_ = false;
};

} // namespace vesk
