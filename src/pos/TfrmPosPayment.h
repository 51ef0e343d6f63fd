#pragma once

// "Plačilo": the payment modes in one column, the amount still to pay, and "OK, izpiši"
// (the rest with this mode), "Delno plačilo" (a part of it) and "Opusti".

#include "pos/TfrmPosTemplate.h"

#ifndef Q_MOC_RUN
#include "documents/TPayment.h"
#endif

#include <vector>

class QLabel;
class QListWidget;

namespace vesk {

class TfrmPosPayment : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// The answer of "Delno plačilo"; `mrOk` and `mrCancel` for the other two.
    static constexpr int mrPartial = 10;

    TfrmPosPayment(QWidget* owner, std::vector<TPayment> modes, int selectedId,
                   const QString& remaining);
    ~TfrmPosPayment() override;

    /// The current row's mode; 0 without one.
    [[nodiscard]] int SelectedPaymentId() const;
    [[nodiscard]] int PaymentCount() const { return static_cast<int>(modes_.size()); }
    /// Moves to the mode; false when it is not in the list.
    bool SelectPayment(int id);
    [[nodiscard]] QListWidget* List() const { return list_; }
    [[nodiscard]] QLabel* RemainingLabel() const { return remaining_; }

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    std::vector<TPayment> modes_;
    QListWidget* list_ = nullptr;
    QLabel* remaining_ = nullptr;
};

} // namespace vesk
