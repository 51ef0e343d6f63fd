/*
 * Copies a partner, a stock item and a partner payment into the plain records the document rules
 * use, one field at a time; a field added to a record keeps its default unless it is set here.
 */
#include "core/DocRecords.h"

#include "partners/TPartner.h"
#include "partners/TPartnerPayment.h"
#include "stock/TStockItem.h"

namespace vesk {

TDocPartner ToDocPartner(const TPartner& partner) {
    TDocPartner doc;
    doc.Id = partner.Id;
    doc.PartnerName = partner.PartnerName;
    doc.Address = partner.Address;
    doc.Zip = partner.Zip;
    doc.City = partner.City;
    doc.Country = partner.Country;
    doc.TaxId = partner.TaxId;
    doc.BankAccount = partner.BankAccount;
    return doc;
}

TDocItemProduct ToDocItemProduct(const TStockItem& item) {
    TDocItemProduct product;
    product.Id = item.Id;
    product.ItemName = item.ItemName;
    product.PricePurchaseNoTax = item.PricePurchaseNoTax;
    // Some names differ between the sides: PricePurchaseOri goes to PricePurchaseOriginal, and
    // PartnerItemId further down goes to PartnerProdId.
    product.PricePurchaseOriginal = item.PricePurchaseOri;
    // The purchase, retail and tax values come from the item's methods, so the record holds their
    // results at the moment of the call.
    product.PricePurchase = item.PricePurchase();
    product.PriceRetail = item.PriceRetail();
    product.PriceRetailWithTax = item.PriceRetailWithTax();
    product.Tax = item.Tax();
    product.IsService = item.IsService;
    product.ManufacturerId = item.ManufacturerId;
    product.PartnerId = item.PartnerId;
    product.TypeId = item.TypeId;
    product.TypeDescription = item.TypeDescription;
    product.TypeParams = item.TypeParams;
    product.PartnerProdId = item.PartnerItemId;
    product.EM = item.EM;
    product.EM2 = item.EM2;
    product.EAN = item.EAN;
    product.Param1 = item.Param1;
    product.Param2 = item.Param2;
    product.Param3 = item.Param3;
    product.Param4 = item.Param4;
    product.Param5 = item.Param5;
    product.Param6 = item.Param6;
    product.X = item.X;
    product.Y = item.Y;
    product.Z = item.Z;
    product.Weight = item.Weight;
    return product;
}

TDocPaymentRecord ToDocPaymentRecord(const TPartnerPayment& payment) {
    TDocPaymentRecord record;
    record.Uniq = payment.Uniq;
    record.BusinessYear = payment.BusinessYear;
    // The direction and the partner id are taken from calls on the payment, IsOutgoing and
    // PartnerId.
    record.Outgoing = payment.IsOutgoing();
    record.Status = payment.Status;
    record.UserOwner = payment.UserOwner;
    record.Sklic = payment.Sklic;
    // Renamed here: Description becomes Name, EntryDate and PaymentDate become DateEntry and
    // DatePayment, and LinkedDocUniq becomes Link.
    record.Name = payment.Description;
    record.DateEntry = payment.EntryDate;
    record.DatePayment = payment.PaymentDate;
    record.Value = payment.Value;
    record.Tax = payment.Tax;
    record.PaymentMode = payment.PaymentMode;
    record.PartnerId = payment.PartnerId();
    record.Link = payment.LinkedDocUniq;
    record.Notes = payment.Notes;
    return record;
}

} // namespace vesk
