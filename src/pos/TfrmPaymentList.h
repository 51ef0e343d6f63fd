#pragma once

// "Izberi plačilo": one of an issued document's payments, to give it another mode.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "sale/IDocListServices.h"
#endif

#include <vector>

class QTableWidget;

namespace vesk {

class TfrmPaymentList : public TfrmPosTemplate {
    Q_OBJECT
public:
    TfrmPaymentList(QWidget* owner, const std::vector<TDocPaymentRow>& payments);
    ~TfrmPaymentList() override;

    /// The chosen row, or -1.
    [[nodiscard]] int CurrentRow() const;
    [[nodiscard]] QTableWidget* Grid() const { return grid_; }

private:
    QTableWidget* grid_ = nullptr;
};

} // namespace vesk
