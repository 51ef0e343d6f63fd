/*
 * Holds a sample cash-sale invoice for the fiscal tests; amounts are scaled by 10000, so 304100 is
 * 30.41.
 */
#pragma once

// Invoices the fiscal tests start from: a plain cash sale of 30.41 at 22 %, numbered.

#include "fiscal/TFursInvoice.h"

namespace vesk::test {

struct TFursSamples {
    static TFursInvoice Sale() {
        TFursInvoice invoice;
        invoice.DocUniqId = "2026-01-00123";
        invoice.TaxNumber = "SI12345678";
        invoice.CompanyCountry = "SI";
        invoice.IssueDateTime = {2026, 12, 14, 10, 13, 32, 250};
        invoice.BusinessYear = 2026;
        invoice.DocTypeId = 1;
        invoice.DocNumber = 123;
        invoice.BusinessPremiseId = "PP1";
        invoice.ElectronicDeviceId = "BL1";
        invoice.InvoiceNumber = 123;
        invoice.NumberingStructure = 'C';
        // Invoice and payment totals match, and 249262 + 54838 = 304100, so net plus VAT equals
        // the total.
        invoice.InvoiceAmount = 304100;
        invoice.PaymentAmount = 304100;
        invoice.ValueWithoutVat = 249262;
        invoice.VatAmount = 54838;
        // The rate 220000 is 22 % at the same scale, and 22 % of 249262 rounds to 54838, the VAT
        // on this line and on the invoice.
        invoice.VatLines = {{220000, 249262, 54838}};
        invoice.HasOperator = true;
        invoice.OperatorLoginName = "ana";
        invoice.OperatorTaxNumber = "87654321";
        return invoice;
    }
};

} // namespace vesk::test
