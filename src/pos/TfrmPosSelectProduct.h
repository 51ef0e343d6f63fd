#pragma once

// The button selector: a filter field, the stock slider and one page of product tiles.

#include "pos/TfrmPosTemplate.h"

class QLineEdit;

namespace vesk {

class ISaleServices;
class TProductTilePage;
class TTouchTile;

class TfrmPosSelectProduct : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `services` must outlive the dialog.
    TfrmPosSelectProduct(QWidget* owner, ISaleServices& services, const QString& filter,
                         bool multiSelect, bool stockOnly, bool orderByName);

    void Search();
    [[nodiscard]] int Result() const { return result_; }
    [[nodiscard]] bool StockOnly() const { return stockOnly_; }
    [[nodiscard]] QLineEdit* Filter() const { return filter_; }
    [[nodiscard]] TProductTilePage* Page() const { return page_; }

signals:
    void ProductPicked(int productId);

protected:
    bool HandleKey(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Picked(int productId);

    ISaleServices& services_;
    bool multiSelect_;
    bool stockOnly_;
    bool orderByName_;
    int result_ = 0;
    QLineEdit* filter_;
    TTouchTile* stockTile_;
    TProductTilePage* page_;
    TTouchTile* cancelTile_;
};

} // namespace vesk
