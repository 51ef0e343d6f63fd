#pragma once

// The till-closing screen ("Zaključevanje blagajne"): the journal of every station, the
// till status, and the tiles of the daily close, cash movements, the till target and the
// day's payment list. The rules live in TTillClose.

#include "pos/TfrmPosTemplate.h"
// moc cannot read <concepts>, which the money type pulls in, and needs none of it.
#ifndef Q_MOC_RUN
#include "data/Money.h"
#include "sale/TTillClose.h"
#include "sale/TTillCloseSettings.h"
#endif

#include <functional>
#include <memory>

class QLabel;
class QTableWidget;

namespace vesk {

class ISalePrompts;
class ITillClosePrompts;
class ITillCloseServices;
class TTouchTile;

class TfrmPosFinish : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Columns of the journal list.
    enum TColumn { colId, colDate, colTotal, colCash, colCards, colCashOut, colNotes, colPrint };
    static constexpr int kRowHeight = 75;

    /// `services` must outlive the screen. `screenWidth` 0: the screen's own. `closePrompts`
    /// and `prompts` null: the till's dialogs.
    TfrmPosFinish(QWidget* owner, ITillCloseServices& services, TTillCloseSettings settings,
                  int screenWidth = 0, ITillClosePrompts* closePrompts = nullptr,
                  ISalePrompts* prompts = nullptr);
    ~TfrmPosFinish() override;

    /// What "Izdani dokumenti" opens; without it the tile stays disabled.
    void SetIssuedDocuments(std::function<void()> open);

    /// Reads the list and the till status again; the newest row becomes current.
    void Refresh();
    /// "Zaključi blagajno": the daily close with its dialogs.
    void CloseTill();
    void ManualEntry();
    void SetMinimum();
    void DayPayments();
    /// Prints the row of the list (a close or a movement).
    void PrintRow(int row);
    void PageUp();
    void PageDown();

    /// The till status last shown.
    [[nodiscard]] Money TotalMoney() const { return totalMoney_; }
    [[nodiscard]] QString StatusText() const;
    [[nodiscard]] QTableWidget* List() const { return list_; }
    /// True when the close asked for the workstation to log off.
    [[nodiscard]] bool LogOffRequested() const { return logOff_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TTouchTile* AddTile(const QString& caption, const char* name, unsigned marker);
    void SetBusy(bool busy);
    void ApplyLayout(int screenWidth);

    ITillCloseServices& services_;
    TTillCloseSettings settings_;
    TTillClose close_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    std::unique_ptr<ITillClosePrompts> ownClosePrompts_;
    ITillClosePrompts* closePrompts_;
    std::function<void()> issuedDocuments_;
    Money totalMoney_;
    bool logOff_ = false;
    QTableWidget* list_ = nullptr;
    QLabel* statusTitle_ = nullptr;
    QLabel* status_ = nullptr;
    TTouchTile* close_tile_ = nullptr;
    TTouchTile* manual_ = nullptr;
    TTouchTile* minimum_ = nullptr;
    TTouchTile* dayList_ = nullptr;
    TTouchTile* issued_ = nullptr;
    TTouchTile* back_ = nullptr;
    TTouchTile* forward_ = nullptr;
    TTouchTile* exit_ = nullptr;
};

} // namespace vesk
