#pragma once

// The sale screen: one working document rung up by scanner, keyboard, search or product
// tiles. The rules live in TSaleSession; the screen forwards taps and keys to it and shows
// the rows, the totals and the enabled actions.

#include "pos/TfrmPosTemplate.h"
// moc cannot read the standard library's <concepts> that these pull in, and needs none
// of them.
#ifndef Q_MOC_RUN
#include "sale/ISaleView.h"
#include "sale/TCheckoutSettings.h"
#include "sale/TSaleActions.h"
#include "sale/TSaleSession.h"
#include "sale/TSaleSettings.h"
#include "sale/TTillCloseSettings.h"
#endif

#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QHBoxLayout;
class QLineEdit;
class QSplitter;
class QTableWidget;
class QTimer;

namespace vesk {

class ICheckoutPrompts;
class ICheckoutServices;
class IPartnerEntryServices;
class ISalePrompts;
class ISaleServices;
class TDocument;
class ISaleStatusServices;
class TPartner;
class TfrmCustom;
class ITillCloseServices;
class TOrderDesk;
class TPosOrderActions;
class TfrmPosButtons;
class TfrmTools;
class TTouchTile;
struct TCustomToolsContext;

/// The screens of the program around the sale that the tools pop-up opens; one left unset
/// keeps its tile disabled.
struct TSaleScreens {
    /// "Nastavitve": the settings screen, which checks the operator's right itself.
    std::function<void()> Settings;
    /// "Uredi videz": the theme editor; true when the operator confirmed a new theme.
    std::function<bool()> EditTheme;
};

/// Who works at the till, as far as the sale screen cares.
struct TSaleOperator {
    QString RealName;
    bool IsAdministrator = false;
    bool IsPowerUser = false;
};

class TfrmPOS : public TfrmPosTemplate, private ISaleView {
    Q_OBJECT
public:
    /// `services` must outlive the screen; `prompts` too, or null for the till's dialogs.
    TfrmPOS(QWidget* owner, ISaleServices& services, TSaleSettings settings, TSaleOperator user,
            ISalePrompts* prompts = nullptr);
    ~TfrmPOS() override;

    /// A new document of the default type; the panel goes back to its first page.
    void EditDoc();
    /// What "Shrani dok." saves with. `services` must outlive the screen; `prompts` too, or
    /// null for the till's dialogs. Without it the screen only rings up.
    void SetCheckout(ICheckoutServices& services, TCheckoutSettings settings,
                     ICheckoutPrompts* prompts = nullptr);
    /// What the till-closing screen works with; the tile "Blagajna" shows from now on, and
    /// with the counters on the log-off asks for their readings first. `services` must
    /// outlive the screen.
    void SetTillClose(ITillCloseServices& services, TTillCloseSettings settings);
    /// The till-closing screen; a close that logs off logs off the sale screen too.
    void OpenTillClose();
    /// The counter readings before a log-off when the counters are on; false when the
    /// operator cancelled them (the log-off does not go ahead).
    [[nodiscard]] bool CountersBeforeLogOff();

    /// "Shrani dok." / F12: payments, save, receipt; a saved sale makes way for a new
    /// document that keeps the total and the change in view. The saved id, 0 when nothing was
    /// saved (the sale stays on the screen).
    int FinishSale();
    /// A tile for a screen of the program around the sale (settings, bookings), in the row
    /// above "Odjava"; the tiles come in the order they are added.
    TTouchTile* AddScreenAction(const QString& caption, const char* name,
                                std::function<void()> run);
    /// Puts a bill made elsewhere (a stay billed from its booking) in place of the document on
    /// the screen: `fill` gets the working document and says whether it changed it.
    void FillDocument(const std::function<bool(TDocument&)>& fill);
    /// Orders (a table's, a named one) are saved through `desk` (not owned) instead of the
    /// screen's own desk, so rows another till added are kept and the tickets carry what is
    /// new.
    void SetOrderDesk(TOrderDesk* desk) { orderDesk_ = desk; }
    /// The desk orders are saved through; null before SetCheckout.
    [[nodiscard]] TOrderDesk* OrderDesk() const { return orderDesk_; }
    /// Shows `document` (an order, a receipt to correct) as the working document.
    void ShowWorkingDocument(std::unique_ptr<TDocument> document);
    /// A bill was issued from the screen (a sale, an order billed): it becomes the last
    /// document ("Popravi zadnji račun"). With `leftScreen` the screen shows a new document now,
    /// and the operator is logged off when `LogoutOnBill` says so.
    void BillIssued(int uniq, bool leftScreen = true);
    /// The internal id of the last bill issued here; 0 before the first.
    [[nodiscard]] int LastDocUniq() const { return lastDocUniq_; }
    /// "Opusti dok.": after the operator confirmed, a new document; the table or order shown
    /// is left. False when the operator kept the document.
    bool DiscardDocument();
    /// "Popravi račun" and "Popravi zadnji račun".
    void EditDocumentByNumber();
    void EditLastDocument();
    /// The screens the tools pop-up opens besides the sale screen's own actions.
    void SetScreens(TSaleScreens screens);
    /// Repaints every tile in the running theme (after "Uredi videz").
    void ReAppyTheme();
    /// Adds the order tiles ("Izberi mizo", "Odprta naročila", "Prenesi na naročilo",
    /// "Izdelaj račun", "Delno plačilo") and the tap on the total that opens the issued
    /// documents, all run by `actions` (not owned; must outlive the screen).
    void SetOrderActions(TPosOrderActions& actions);

    // --- status, tools and partner entry (TfrmPOSStatus.cpp) ------------------------------
    /// The fiscal tile, "Pošlji na FURS", the invoice-book mode, remote help and log-off.
    /// `services` must outlive the screen. With fiscal verification on, the tile appears
    /// and the service is asked half a second later.
    void SetStatusServices(ISaleStatusServices& services);
    /// The partner tile ("Vpis stranke"). `services` must outlive the screen.
    void SetPartnerEntry(IPartnerEntryServices& services);
    /// The custom-tools pop-up ("Pripomočki") over the given tools list.
    void SetCustomTools(const TCustomToolsContext& context);
    /// The counter entry that must be confirmed before logging off when the till counts;
    /// false keeps the operator logged in. Unset: logging off needs no counters.
    std::function<bool(QWidget* owner)> CounterEntry;

    /// "Orodja" and "Pripomočki": the pop-ups next to their tiles.
    void ShowTools();
    void ShowCustomTools();
    /// "Pošlji na FURS": the invoices without EOR sent again, oldest first.
    void SendToFurs();
    /// "VKR": normal registration or the paper invoice book.
    void ToggleVkr();
    /// The fiscal tile: echo and connection report.
    void ShowFiscalStatus();
    /// Asks the service and lets the tile blink when it does not answer "OK".
    void CheckDavBlag();
    /// Blinking red while the service fails; otherwise the tile's own colour.
    void ToggleTax(bool blink);
    /// "Odjava": counters when required, the event log, a blank display; then the login.
    void LogOff();
    /// "Oddaljena pomoč".
    void RemoteHelp();
    /// "Vpis stranke": the tax-number pad; a found partner becomes the document's.
    void EnterPartner();

    [[nodiscard]] TfrmTools* ToolsPopup() const { return tools_; }
    [[nodiscard]] TfrmCustom* CustomToolsPopup() const { return customTools_; }
    [[nodiscard]] TTouchTile* FiscalTile() const { return fiscalTile_; }
    [[nodiscard]] QTimer* BlinkTimer() const { return blinkTimer_; }
    /// Runs an inner dialog of the status actions modally; replaced in tests.
    std::function<int(QDialog&)> RunStatusDialog;

    [[nodiscard]] TSaleSession& Session() { return *session_; }
    [[nodiscard]] const TSaleActionState& Actions() const { return actions_; }
    [[nodiscard]] QLineEdit* Input() const { return input_; }
    [[nodiscard]] QTableWidget* BillList() const { return bill_; }
    [[nodiscard]] TfrmPosButtons* ButtonsPanel() const { return panel_; }
    /// Builds the product panel again after the workstation settings changed: on or off,
    /// docked right or at the bottom (`DirectSearchAlign`), with its stored size.
    void SetButtonsPanel(bool directSearch, int align, int size, bool searchCategory);
    /// The table or order shown; empty on a receipt.
    [[nodiscard]] QString SourceText() const;
    /// The total as shown ("Skupaj z DDV").
    [[nodiscard]] QString TotalText() const;
    /// The change given back after the last cash payment; empty when none is shown.
    [[nodiscard]] QString ChangeText() const;
    /// True while "Pozor! Račun ni bil potrjen na FURS!" is shown.
    [[nodiscard]] bool FiscalWarningShown() const;
    [[nodiscard]] bool CanAddDiscount() const;

    // The actions, as their tiles and keys run them.
    void AddFromInput();
    void ChangeQuantity();
    void ChangeLineAmount();
    void DiscountPercent();
    void DiscountAmount();
    void DeleteCurrentRow();
    void AddDivider();
    void DocumentDiscountPercent();
    void DocumentDiscountAmount();
    void SearchProducts();
    void EditBillTemplate();
    /// A product by id from a tile or a list.
    void AddItemToDocument(int productId);

protected:
    bool HandleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // ISaleView
    void ShowMessage(TSaleMessage message) override;
    void ShowStockRefusal(const TStockVerdict& verdict) override;
    [[nodiscard]] bool ConfirmReturn() override;
    [[nodiscard]] std::optional<Money> AskFreePrice() override;
    void AskQuantity(std::size_t row) override;
    void ShowStock(const TSaleProduct& product) override;

    void BuildScreen();
    void AddStatusTiles(QHBoxLayout* row);
    void ShowDocPartner();
    TTouchTile* AddTile(const QString& caption, const char* name, unsigned marker);
    void Refresh();
    void RefreshRows();
    void UpdateActions();
    void InputChanged(const QString& text);
    void BillCellClicked(int row, int column);
    [[nodiscard]] std::optional<std::size_t> CurrentRow() const;
    [[nodiscard]] int Decimals() const;
    void ShowChange(const QString& change);
    void ShowAfterSave(bool fiscalWarning);

    ISaleServices& services_;
    TSaleSettings settings_;
    TSaleOperator user_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    std::unique_ptr<TSaleSession> session_;
    TSaleActionState actions_;
    QLineEdit* input_ = nullptr;
    QTableWidget* bill_ = nullptr;
    QLabel* total_ = nullptr;
    QLabel* userLabel_ = nullptr;
    /// The table or named order shown ("Miza 5"); hidden on a receipt.
    QLabel* sourceLabel_ = nullptr;
    QLabel* stockLabel_ = nullptr;
    QLabel* clock_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QHBoxLayout* screenActions_ = nullptr;
    TfrmPosButtons* panel_ = nullptr;
    QTimer* stockTimer_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    bool refreshing_ = false;

    ICheckoutServices* checkout_ = nullptr;
    TCheckoutSettings checkoutSettings_;
    std::unique_ptr<ICheckoutPrompts> ownCheckoutPrompts_;
    ICheckoutPrompts* checkoutPrompts_ = nullptr;
    /// Saves orders unless SetOrderDesk gave another desk.
    std::unique_ptr<TOrderDesk> ownOrderDesk_;
    QLabel* changeCaption_ = nullptr;
    QLabel* change_ = nullptr;
    QLabel* fiscalWarning_ = nullptr;
    /// Hides the change and the fiscal warning 30 s after a save.
    QTimer* afterSaveTimer_ = nullptr;
    /// The total of the sale just saved, shown until the next one is rung up.
    QString lastTotal_;

    ISaleStatusServices* status_ = nullptr;
    IPartnerEntryServices* partnerEntry_ = nullptr;
    TfrmTools* tools_ = nullptr;
    TfrmCustom* customTools_ = nullptr;
    TTouchTile* fiscalTile_ = nullptr;
    TTouchTile* partnerTile_ = nullptr;
    TTouchTile* toolsTile_ = nullptr;
    TTouchTile* customToolsTile_ = nullptr;
    QTimer* blinkTimer_ = nullptr;
    bool blinkRed_ = false;
    ITillCloseServices* tillClose_ = nullptr;
    TTillCloseSettings tillCloseSettings_;
    TTouchTile* tillCloseTile_ = nullptr;
    TOrderDesk* orderDesk_ = nullptr;
    TPosOrderActions* orderActions_ = nullptr;
    /// `FLastDocUniq`.
    int lastDocUniq_ = 0;
    TSaleScreens screens_;
    /// The panel's size is applied once the screen knows its own width.
    bool panelSized_ = false;
    void ConnectTools();
    void ToolsStorno();
    void ToolsReprint();
    void ToolsIssuedDocuments();
    void ToolsSettings();
    void ToolsEditTheme();
    /// The splitter moved: the panel's size is stored in whole columns (docked right) or rows
    /// (docked at the bottom) of tiles.
    void PanelMoved();
    /// The panel per the settings, or none; the splitter turns with the docking.
    void BuildButtonsPanel();
    /// Gives the panel its stored size once the screen has its own.
    void SizeButtonsPanel();
    /// The panel's tile: the log-off tile's height unless the workstation sets its own.
    [[nodiscard]] QSize PanelTileSize() const;
    /// The panel's width (docked right) or height (at the bottom) for the stored size.
    [[nodiscard]] int PanelExtent() const;
};

} // namespace vesk
