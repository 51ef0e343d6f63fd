#pragma once

#include "data/TDataset.h"
#include "documents/TDocPartner.h"
#include "documents/TDocumentDataset.h"
#include "printing/TReportData.h"

#include <string>

namespace vesk {

class TDocument;

/// The datasets every template reads, emptied and refilled for each print: "Document",
/// "Items" (with the calculated columns), "DocTaxes", "DocParams", "Payments", "Partner",
/// "Company" and "Dokument".
class TPrintDatasets {
public:
    TPrintDatasets();

    /// Fills "Document", "Items", "DocParams" and "DocTaxes" from `document` with the
    /// content of the payment code and, when `taxNumber` is known, the receipt code of a
    /// fiscally verified document in `QRCODE`.
    ///
    /// The printed item amounts are the document's own item sums, the ones its stored total
    /// adds up: the dataset pass rounds an item's sum with VAT ties-to-even where the
    /// document rounds half up, and a receipt whose lines disagree with its total by a cent
    /// is a wrong receipt. A negative amount due (a credit note) gets no payment code.
    [[nodiscard]] bool FillDocument(TDocument& document, const TDocumentDataset::TContext& context,
                                    const std::string& taxNumber, std::string& error);
    /// "Partner": one row of the partner, or none.
    void FillPartner(const TDocPartner* partner);
    /// "Company": the company's row with `CITY` and `LOGO` (a picture file, may be empty).
    void FillCompany(const TDocPartner& company, const std::string& logoFile);
    /// "Payments": a copy of the document's card payments.
    void FillPayments(const TDataset& payments);
    /// "Dokument": a copy of any dataset a list prints.
    void FillDokument(const TDataset& rows);

    /// Every dataset under its template name.
    void Bind(TReportData& data) const;

    [[nodiscard]] const TDataset& Document() const { return document_; }
    [[nodiscard]] const TDataset& Items() const { return items_; }
    [[nodiscard]] const TDataset& DocTaxes() const { return taxes_; }
    [[nodiscard]] const TDataset& Partner() const { return partner_; }
    [[nodiscard]] const TDataset& Company() const { return company_; }

private:
    void AddCalculatedColumns();

    TDataset document_;
    TDataset items_;
    TDataset taxes_;
    TDataset params_;
    TDataset payments_;
    TDataset partner_;
    TDataset company_;
    TDataset dokument_;
};

} // namespace vesk
