/*
 * Turns a saved document into the TFursInvoice value that the message builder reads, and derives
 * no numbering of its own. DateTime and the two Amount overloads convert single values, and Map
 * uses them to copy identity, amounts, tax rates, partner, operator and link data field by field.
 * The premises, device and invoice-number fields stay at their defaults for TDavBlag::AssignNumber
 * to fill in later.
 */
#include "fiscal/TFursDocumentMapper.h"

#include <cstdlib>

namespace vesk {

TFursDateTime TFursDocumentMapper::DateTime(TDateTime value) {
    // The document's time has no milliseconds here, so Millisecond is always 0 and the formatted
    // time ends in ".000".
    return {
        value.Year(), value.Month(), value.Day(), value.Hour(), value.Minute(), value.Second(), 0};
}

TFursAmount TFursDocumentMapper::Amount(double value) {
    return Money::FromDouble(value).Raw();
}

TFursInvoice TFursDocumentMapper::Map(const TDocument& document, const TFursParties& parties,
                                      const TDocument* linked) {
    TFursInvoice invoice;
    invoice.DocUniqId = document.DocUniqId();
    invoice.TaxNumber = parties.CompanyTaxNumber;
    invoice.CompanyCountry = parties.CompanyCountry;
    invoice.IssueDateTime = DateTime(document.DateDocument());

    // A business year that is not a number becomes 0, because std::atoi returns 0 when it cannot
    // convert.
    invoice.BusinessYear = std::atoi(document.BusinessYear.c_str());
    invoice.DocTypeId = document.DocTypeId();
    invoice.DocNumber = document.DocId();
    invoice.FursId = document.FursId;

    invoice.InvoiceAmount = Amount(document.ValueRetailWithTax);
    invoice.PaymentAmount = Amount(document.ValuePayed);
    invoice.ValueWithoutVat = Amount(document.ValueRetail);
    invoice.VatAmount = Amount(document.ValueTax);
    // Every taxed rate of the document is reported, lower first (the message builder
    // sorts); the 0 % rate is the exempt base.
    for (const auto& tax : document.Taxes) {
        // This compares the raw double, so only a rate stored as exactly zero goes to the exempt
        // base. Bases at 0 % are added together instead of becoming VAT lines.
        if (tax.TaxRate == 0) {
            invoice.ExemptBase += Amount(tax.TaxBase);
            continue;
        }
        invoice.VatLines.push_back(
            {Amount(tax.TaxRate), Amount(tax.TaxBase), Amount(tax.TaxValue)});
    }
    // ReverseCharge is set whenever HasParam returns zero or more, so any negative result counts
    // as absent.
    invoice.ReverseCharge = document.HasParam("TAX_76A") >= 0;
    const TDocType* type = document.DocType();
    invoice.StockIncrease =
        type != nullptr && type->StockInfluence == TDocStockInfluence::dsiIncrease;
    invoice.DocTypeDescription = type != nullptr ? type->Description : std::string();

    if (document.Partner) {
        invoice.PartnerId = document.Partner->Id;
        invoice.CustomerVatNumber = document.Partner->TaxId;
        invoice.PartnerCountry = document.Partner->Country;
    }

    // HasOperator needs both a login and a user record. The login and tax number are still copied
    // when it is false, and the tax number is then empty.
    invoice.HasOperator = !document.UserOwnerId.empty() && parties.OperatorTaxNumber.has_value();
    invoice.OperatorLoginName = document.UserOwnerId;
    invoice.OperatorTaxNumber = parties.OperatorTaxNumber.value_or(std::string());

    invoice.ProtectedId = document.ZOI;
    invoice.Status = document.Status;
    invoice.Link = document.Link;
    if (linked != nullptr)
        invoice.Linked = TFursLinkedDocument{linked->DocUniqId(), linked->FursId,
                                             DateTime(linked->DateDocument())};
    return invoice;
}

} // namespace vesk
