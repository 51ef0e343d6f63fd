#pragma once

// "Odprta naročila": the named open orders, filtered by name as the operator types. The
// rules live in TOpenOrders; `Result` is the chosen or new order's header id.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "sale/TOpenOrders.h"
#endif

class QLineEdit;
class QTableWidget;
class QTimer;

namespace vesk {

class TTouchTile;

class TfrmOpenOrders : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// None is owned; all must outlive the dialog.
    TfrmOpenOrders(QWidget* owner, IDocListServices& services, IDocListPrompts& prompts,
                   const TPosRights& rights);
    ~TfrmOpenOrders() override;

    /// The chosen order's header id; 0 when none.
    [[nodiscard]] int Result() const { return result_; }
    /// Reads the list now with the filter field's text.
    void ReadList();
    [[nodiscard]] TOpenOrders& Orders() { return orders_; }
    [[nodiscard]] QTableWidget* Grid() const { return grid_; }
    [[nodiscard]] QLineEdit* Filter() const { return filter_; }

protected:
    bool HandleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ShowRows();
    void UpdateTiles();
    void Choose();
    void Page(bool next);

    TOpenOrders orders_;
    int result_ = 0;
    bool read_ = false;
    QLineEdit* filter_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QTimer* filterTimer_ = nullptr;
    TTouchTile* ok_ = nullptr;
    TTouchTile* rename_ = nullptr;
    TTouchTile* delete_ = nullptr;
    TTouchTile* previous_ = nullptr;
    TTouchTile* next_ = nullptr;
};

} // namespace vesk
