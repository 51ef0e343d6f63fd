#pragma once

// The tax-number pad "Vpiši davčno št.": the customer of a receipt by tax number, found
// among the stored partners or in the company register (and then stored), picked from the
// partner list or entered by hand.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "partners/TPartner.h"
#endif

#include <functional>
#include <memory>

class QLineEdit;

namespace vesk {

class IPartnerEntryServices;
class TPartnerEntry;
class TTouchKeypad;
class TTouchTile;

class TfrmPosTax : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `services` is not owned and outlives the pad. An empty `title` is "Vpiši davčno št.".
    TfrmPosTax(QWidget* owner, IPartnerEntryServices& services, const QString& title = {});
    ~TfrmPosTax() override;

    /// After OK: the partner found or made; null when nobody knows the number.
    [[nodiscard]] const TPartner* Partner() const { return partner_.get(); }
    [[nodiscard]] std::unique_ptr<TPartner> TakePartner() { return std::move(partner_); }
    /// The number as typed.
    [[nodiscard]] QString TaxNo() const;
    [[nodiscard]] int LastPartnerId() const;

    [[nodiscard]] QLineEdit* TaxField() const { return taxNo_; }
    [[nodiscard]] TTouchTile* SiTile() const { return si_; }

    /// "Poišči partnerja": the partner list of the bill group.
    void FindPartner();
    /// "Ročni vnos": the partner editor for a new partner, then OK.
    void ManualEntry();

    /// Runs an inner dialog modally; replaced in tests. Default: exec().
    std::function<int(QDialog&)> RunDialog;

    void done(int result) override;

protected:
    bool HandleKey(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void KeypadTapped(const QString& caption);

    IPartnerEntryServices& services_;
    std::unique_ptr<TPartnerEntry> entry_;
    std::unique_ptr<TPartner> partner_;
    QLineEdit* taxNo_;
    TTouchTile* si_;
    TTouchKeypad* keypad_;
};

} // namespace vesk
