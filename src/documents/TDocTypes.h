#pragma once

namespace vesk {

/// Ids of the well-known document types, filled by the document manager at start.
struct TDocTypes {
    int DefaultDoc = 0;
    int Invoice = 0;
    int Order = 0;
    int BillOfMaterials = 0;
    int ProductionOrder = 0;
    int ProductionSheet = 0;
    int ChangeRetailPrices = 0;
    int StockChange = 0;
    int Prevzemnica = 0; // goods receipt
    int IncomingBill = 0;
    int VraciloDobavitelju = 0; // return to supplier
    int Offer = 0;
    int Proforma = 0;
    int MoveStock = 0;
    int Warning = 0; // payment reminder
};

} // namespace vesk
