#pragma once

// The trial close ("Testni zaključek"): what a daily close would book, by payment mode and
// VAT rate, the documents it covers and the till status after it. "Zaključi" (only when
// there is something to close) answers OK, "Zapri" cancel.

#include "pos/TfrmPosTemplate.h"
// moc cannot read <concepts>, which the money type pulls in, and needs none of it.
#ifndef Q_MOC_RUN
#include "data/Money.h"
#include "journal/TPosLog.h"
#endif

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QTableWidget;

namespace vesk {

class TfrmTest : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Prints the explanation lines ("Razlaga postopka").
    using TExplain = std::function<void(const std::vector<std::string>& lines)>;

    /// `taxLo` and `taxHi`: the VAT rates valid today. With `hideStatus` only the document
    /// range and the tiles show.
    TfrmTest(QWidget* owner, const TPosLog& trial, Money testStatus, double taxLo, double taxHi,
             bool hideStatus, TExplain explain);

    /// Leaves only "Zapri": the trial is shown for information.
    void HideCloseButton();

    [[nodiscard]] QTableWidget* PaymentsTable() const { return payments_; }
    [[nodiscard]] QTableWidget* TaxTable() const { return taxes_; }
    [[nodiscard]] QString StatusText() const;
    [[nodiscard]] QString DocumentRangeText() const;

private:
    QTableWidget* payments_;
    QTableWidget* taxes_;
    QLabel* statusTitle_;
    QLabel* status_;
    QLabel* documents_;
    class TTouchTile* close_;
    class TTouchTile* explain_;
};

} // namespace vesk
