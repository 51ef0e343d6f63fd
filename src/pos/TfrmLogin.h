#pragma once

// The login PIN pad ("Prijava"): digit tiles, "C", "Prijavi se" and a cancel tile, and behind
// "Več" the update and remote-help tiles. A full PIN confirms by itself. The PIN is shown
// as bullets only and never written anywhere.

#include "pos/TPinEntry.h"
#include "pos/TfrmPosTemplate.h"

#include <functional>
#include <string>

class QTimer;

namespace vesk {

class TTouchTile;

/// What the start-up check found about the running version.
enum class TVersionCheck {
    UpToDate,
    UpdatePending,  ///< a newer version exists; offer it
    UpdateRequired, ///< below the minimal version: no login until updated
};

struct TLoginPadOptions {
    QString VersionText;  ///< the program version, four parts joined by "."
    QString DatabaseText; ///< database name, ".", host
    bool DatabaseConnected = true;
    int MaxPinLength = 4;
    QString CancelCaption; ///< "Ugasni" or "Izhod"; empty keeps "Zapri"
};

class TfrmLogin : public TfrmPosTemplate {
    Q_OBJECT
public:
    static constexpr int kBlinkIntervalMs = 500;

    TfrmLogin(QWidget* owner, const TLoginPadOptions& options);
    ~TfrmLogin() override;

    /// The typed PIN, read by the caller after OK.
    [[nodiscard]] const std::string& Pin() const { return pin_.Pin(); }
    /// What the bullet label shows.
    [[nodiscard]] QString MaskedText() const;
    [[nodiscard]] bool IsWide() const { return wide_; }
    [[nodiscard]] bool UpdatePending() const { return updatePending_; }
    [[nodiscard]] TTouchTile* Tile(const QString& objectName) const;
    [[nodiscard]] QTimer* StartupTimer() const { return startupTimer_; }
    [[nodiscard]] QTimer* BlinkTimer() const { return blinkTimer_; }

    /// Run once by the start-up timer: records the installed version and says how the
    /// running version stands. Unset: up to date.
    std::function<TVersionCheck()> OnStartup;
    /// Runs the web update ("Nadgradi").
    std::function<void()> OnUpdate;
    /// Fetches and starts the remote-support program ("Oddaljena pomoč").
    std::function<void()> OnRemoteHelp;
    /// Asks the operator a yes/no question; unset: the question dialog.
    std::function<bool(const QString& question)> Ask;
    /// Ends the program when a required update is refused; unset: the pad cancels.
    std::function<void()> OnTerminate;

    /// Starts the one-shot start-up check after `delayMs`.
    void SetStartupDelay(int delayMs);

protected:
    bool HandleKey(QKeyEvent* event) override;
    void ApplyTheme() override;

private:
    void AddDigit(char digit);
    void ClearPin();
    void ShowPin();
    void SetWide(bool wide);
    void StartupCheck();
    void Blink();
    void Cancel();

    TPinEntry pin_;
    class QLabel* bullets_;
    TTouchTile* ok_;
    TTouchTile* cancel_;
    TTouchTile* more_;
    TTouchTile* update_;
    TTouchTile* remoteHelp_;
    TTouchTile* language_;
    QWidget* extras_;
    QTimer* startupTimer_;
    QTimer* blinkTimer_;
    bool wide_ = false;
    bool updatePending_ = false;
    bool blinkPhase_ = false;
};

} // namespace vesk
