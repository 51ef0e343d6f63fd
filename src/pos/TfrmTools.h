#pragma once

// The tools pop-up "Orodja": the sale screen's administrative actions in one place. It is
// shown without blocking at a point the sale screen gives and hides itself after 15 seconds
// or once one of its tiles ran. A tile whose action nobody handles stays disabled.

#include "pos/TfrmPosTemplate.h"

class QGridLayout;
class QTimer;

namespace vesk {

class TTouchTile;

/// What decides the pop-up's tiles when it is shown.
struct TToolsPopupState {
    bool PowerUser = false;     ///< power user or administrator
    bool HidePosStatus = false; ///< the server setting
    bool FiscalEnabled = false; ///< the sale screen's fiscal tile is enabled
    bool BookMode = false;      ///< invoices go to the paper invoice book
};

class TfrmTools : public TfrmPosTemplate {
    Q_OBJECT
public:
    static constexpr int kHideAfterMs = 15000;

    explicit TfrmTools(QWidget* owner);

    /// Places the pop-up with its top left at (x, y), sets the tiles and shows it.
    void Show(int x, int y, const TToolsPopupState& state);

    [[nodiscard]] QTimer* HideTimer() const { return hideTimer_; }

signals:
    void SendToFurs();
    void RemoteHelp();
    void Storno();
    void DailyClose();
    void IssuedDocuments();
    void ToggleVkr();
    void Reprint();
    void EditSettings();
    void EditTheme();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    TTouchTile* AddTile(const char* caption, const char* name, void (TfrmTools::*signal)(), int row,
                        int column);
    [[nodiscard]] bool Handled(void (TfrmTools::*signal)()) const;

    QGridLayout* grid_;
    QTimer* hideTimer_;
};

} // namespace vesk
