#pragma once

// The sale screen: one working document rung up by scanner, keyboard, search or product
// tiles. The rules live in TSaleSession; the screen forwards taps and keys to it and shows
// the rows, the totals and the enabled actions.

#include "pos/TfrmPosTemplate.h"
// moc cannot read the standard library's <concepts> that these pull in, and needs none
// of them.
#ifndef Q_MOC_RUN
#include "sale/ISaleView.h"
#include "sale/TSaleActions.h"
#include "sale/TSaleSession.h"
#include "sale/TSaleSettings.h"
#endif

#include <memory>

class QLabel;
class QLineEdit;
class QSplitter;
class QTableWidget;
class QTimer;

namespace vesk {

class ISalePrompts;
class ISaleServices;
class TfrmPosButtons;
class TTouchTile;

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

    [[nodiscard]] TSaleSession& Session() { return *session_; }
    [[nodiscard]] const TSaleActionState& Actions() const { return actions_; }
    [[nodiscard]] QLineEdit* Input() const { return input_; }
    [[nodiscard]] QTableWidget* BillList() const { return bill_; }
    [[nodiscard]] TfrmPosButtons* ButtonsPanel() const { return panel_; }
    /// The total as shown ("Skupaj z DDV").
    [[nodiscard]] QString TotalText() const;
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

signals:
    /// "Shrani dok." / F12: the document is ready to be finished (payment, saving, printing).
    void FinishSaleRequested();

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
    TTouchTile* AddTile(const QString& caption, const char* name, unsigned marker);
    void Refresh();
    void RefreshRows();
    void UpdateActions();
    void InputChanged(const QString& text);
    void BillCellClicked(int row, int column);
    [[nodiscard]] std::optional<std::size_t> CurrentRow() const;
    [[nodiscard]] int Decimals() const;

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
    QLabel* stockLabel_ = nullptr;
    QLabel* clock_ = nullptr;
    QSplitter* splitter_ = nullptr;
    TfrmPosButtons* panel_ = nullptr;
    QTimer* stockTimer_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    bool refreshing_ = false;
};

} // namespace vesk
