#pragma once

// The short partner editor "Urejanje stranke": tax number, name, country and postal code.
// A known tax number keeps its stored partner; OK saves only what changed or is new.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "partners/TPartner.h"
#endif

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;

namespace vesk {

class IPartnerEntryServices;
class TPartnerEntry;
struct TCountryRow;
struct TZipRow;

class TfrmPosPartner : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `services` is not owned and outlives the editor; `partnerId` 0 or less: a new partner.
    TfrmPosPartner(QWidget* owner, IPartnerEntryServices& services, int partnerId);
    ~TfrmPosPartner() override;

    /// After OK: the saved partner.
    [[nodiscard]] const TPartner* CurPartner() const { return current_.get(); }

    [[nodiscard]] QLineEdit* TaxField() const { return taxId_; }
    [[nodiscard]] QLineEdit* NameField() const { return name_; }
    [[nodiscard]] QComboBox* CountryBox() const { return country_; }
    [[nodiscard]] QComboBox* ZipBox() const { return zip_; }

    /// Leaving the tax-number field: a stored partner's name comes into "Naziv".
    void TaxNumberLeft();
    /// The postal codes of the chosen country.
    void LoadZips();

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    IPartnerEntryServices& services_;
    std::unique_ptr<TPartnerEntry> entry_;
    std::unique_ptr<TPartner> current_;
    std::vector<TCountryRow> countries_;
    std::vector<TZipRow> zips_;
    int zipsOfCountry_ = -1;
    QLineEdit* taxId_;
    QLineEdit* name_;
    QComboBox* country_;
    QComboBox* zip_;
};

} // namespace vesk
