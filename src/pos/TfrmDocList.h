#pragma once

// "Današnji dokumenti": today's receipts of the operator, whose customer or payment mode
// may be corrected, that may be printed again or cancelled. The rules live in
// TIssuedDocuments; the dialog shows its rows and forwards the taps.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "sale/TIssuedDocuments.h"
#endif

class QTableWidget;

namespace vesk {

class TTouchTile;

class TfrmDocList : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// None is owned; all must outlive the dialog.
    TfrmDocList(QWidget* owner, IDocListServices& services, IDocListPrompts& prompts,
                const TPosRights& rights);
    ~TfrmDocList() override;

    /// Reads the list now (the dialog reads it 100 ms after it opens).
    void ReadList();
    [[nodiscard]] TIssuedDocuments& Documents() { return documents_; }
    [[nodiscard]] QTableWidget* Grid() const { return grid_; }

protected:
    bool HandleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowRows();
    void UpdateTiles();
    [[nodiscard]] std::size_t Current() const;
    void Page(bool next);

    TIssuedDocuments documents_;
    QTableWidget* grid_ = nullptr;
    TTouchTile* customer_ = nullptr;
    TTouchTile* payment_ = nullptr;
    TTouchTile* reprint_ = nullptr;
    TTouchTile* storno_ = nullptr;
    TTouchTile* previous_ = nullptr;
    TTouchTile* next_ = nullptr;
    bool read_ = false;
};

} // namespace vesk
