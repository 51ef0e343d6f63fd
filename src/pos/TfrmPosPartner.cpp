/*
 * Implements the partner editor. The constructor loads the countries once and selects the stored
 * partner's country, or "SI" for a new partner. For a stored partner it also fills the postal
 * codes and selects the partner's code. Postal codes are loaded lazily: changing the country
 * clears the box, and the event filter refills it on focus or a click. On OK, done passes the
 * fields to TPartnerEntry::SaveEdited and keeps the dialog open when it returns nothing.
 */
#include "pos/TfrmPosPartner.h"

#include "log/Log.h"
#include "partners/TPartner.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/IPartnerEntryServices.h"
#include "sale/TPartnerEntry.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vesk {

TfrmPosPartner::TfrmPosPartner(QWidget* owner, IPartnerEntryServices& services, int partnerId)
    : TfrmPosTemplate(owner, Tr("Urejanje stranke"), QStringLiteral("frmPosPartner"))
    , services_(services)
    , entry_(std::make_unique<TPartnerEntry>(services))
    , countries_(services.Countries())
    , taxId_(new QLineEdit(this))
    , name_(new QLineEdit(this))
    , country_(new QComboBox(this))
    , zip_(new QComboBox(this)) {
    taxId_->setObjectName(QStringLiteral("edtTaxId"));
    name_->setObjectName(QStringLiteral("edtName"));
    country_->setObjectName(QStringLiteral("cmbCountry"));
    zip_->setObjectName(QStringLiteral("cmbZip"));
    QFont large = font();
    large.setPointSize(16);
    auto* grid = new QGridLayout;
    int row = 0;
    // Each caption goes through Tr; the label and its field share one grid row with the same large
    // font.
    for (const auto& [caption, field] : {std::pair<const char*, QWidget*>{"Davčna št.", taxId_},
                                         {"Naziv", name_},
                                         {"Država", country_},
                                         {"Poštna št.", zip_}}) {
        auto* label = new QLabel(Tr(caption), this);
        label->setFont(large);
        field->setFont(large);
        field->setMinimumHeight(44);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    Body()->addLayout(grid);
    for (const auto& country : countries_)
        country_->addItem(QString::fromStdString(country.Name));

    // An id of 0 or less skips loading. A null result from Load is treated like a new partner.
    std::unique_ptr<TPartner> stored = partnerId > 0 ? services_.Load(partnerId) : nullptr;
    const std::string countryCode = stored ? stored->CountryCode : std::string("SI");
    // No break follows a match, so with duplicate codes the last one wins. With no match, the box
    // stays on the first country added.
    for (std::size_t index = 0; index < countries_.size(); ++index) {
        if (countries_[index].Code == countryCode)
            country_->setCurrentIndex(static_cast<int>(index));
    }
    if (stored) {
        taxId_->setText(QString::fromStdString(stored->TaxId));
        name_->setText(QString::fromStdString(stored->PartnerName));
        // Must run before the ZipId match, because zips_ is empty until LoadZips fills it.
        LoadZips();
        for (std::size_t index = 0; index < zips_.size(); ++index) {
            if (zips_[index].Id == stored->ZipId)
                zip_->setCurrentIndex(static_cast<int>(index));
        }
    }

    AddConfirmTiles({}, {.ConfirmName = QStringLiteral("btnOk"), .Stretch = true});
    connect(taxId_, &QLineEdit::editingFinished, this, &TfrmPosPartner::TaxNumberLeft);
    // Connected after the initial selection, so the constructor's setCurrentIndex calls do not
    // clear the stored partner's postal codes.
    connect(country_, &QComboBox::currentIndexChanged, this, [this] { zip_->clear(); });
    zip_->installEventFilter(this);
    resize(700, 380);
}

TfrmPosPartner::~TfrmPosPartner() = default;

// A blank number does nothing. A found partner with an Id above 0 overwrites only the name;
// country and postal code are left as typed.
void TfrmPosPartner::TaxNumberLeft() {
    const std::string taxId = taxId_->text().trimmed().toStdString();
    if (taxId.empty())
        return;
    if (auto stored = services_.LoadByTaxNumber(taxId); stored && stored->Id > 0)
        name_->setText(QString::fromStdString(stored->PartnerName));
}

void TfrmPosPartner::LoadZips() {
    const int index = country_->currentIndex();
    if (index < 0 || index >= static_cast<int>(countries_.size()))
        return;
    const int countryId = countries_[static_cast<std::size_t>(index)].Id;
    // Skips the reload only when the same country's codes are still in the box; a cleared box is
    // always refilled.
    if (countryId == zipsOfCountry_ && zip_->count() > 0)
        return;
    zipsOfCountry_ = countryId;
    // zips_ and the box items share indexes, which the constructor and done rely on.
    zips_ = services_.Zips(countryId);
    zip_->clear();
    for (const auto& zip : zips_)
        zip_->addItem(QString::fromStdString(zip.Zip + " " + zip.City));
}

bool TfrmPosPartner::eventFilter(QObject* watched, QEvent* event) {
    // A click or focus refills the box before its popup opens; the event still goes on to the base
    // filter.
    if (watched == zip_
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress))
        LoadZips();
    return TfrmPosTemplate::eventFilter(watched, event);
}

void TfrmPosPartner::done(int result) {
    if (result == QDialog::Accepted) {
        TPartnerEditRow row;
        row.TaxId = taxId_->text().toStdString();
        row.Name = name_->text().toStdString();
        const int country = country_->currentIndex();
        if (country >= 0 && country < static_cast<int>(countries_.size()))
            row.CountryCode = countries_[static_cast<std::size_t>(country)].Code;
        // With the box never opened after a country change, the index is -1 and the row has no
        // postal code.
        const int zip = zip_->currentIndex();
        if (zip >= 0 && zip < static_cast<int>(zips_.size())) {
            row.ZipId = zips_[static_cast<std::size_t>(zip)].Id;
            row.Zip = zips_[static_cast<std::size_t>(zip)].Zip;
        }
        current_ = entry_->SaveEdited(row);
        if (!current_) {
            // Nothing was stored: the operator's entry stays for another try.
            LogMessage(3, "(PartnerEditor) The partner could not be saved");
            return;
        }
    }
    // A cancel, or a save that returned a partner, closes the dialog.
    TfrmPosTemplate::done(result);
}

} // namespace vesk
