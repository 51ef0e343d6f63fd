#pragma once

#include "data/TTableManager.h"
#include "documents/TDbDocEnvironment.h"
#include "documents/TDocManager.h"
#include "documents/TDocumentXml.h"
#include "partners/TPartnerManager.h"
#include "platform/TSystemClock.h"
#include "satellites/TDocXmlCatalogue.h"
#include "stock/TStockManager.h"
#include "stock/TTableManagerStockTables.h"

#include <string>

namespace vesk::admin {

/// The managers the document XML commands work with, on one open connection: documents
/// through the document manager, products and partners through their own managers.
struct TDocXmlSession {
    TDocXmlSession(TDbConnection& connection, const std::string& user)
        : Tables(connection, Clock)
        , StockTables(Tables)
        , Stock(&connection, &StockTables)
        , Partners(connection, Tables, Clock)
        , Environment(&connection, user)
        , Documents(&connection, &Environment)
        , Catalogue(Stock, Partners)
        , Xml(Documents, Catalogue) {}

    TSystemClock Clock;
    TTableManager Tables;
    TTableManagerStockTables StockTables;
    TStockManager Stock;
    TPartnerManager Partners;
    TDbDocEnvironment Environment;
    TDocManager Documents;
    TDocXmlCatalogue Catalogue;
    TDocumentXml Xml;
};

} // namespace vesk::admin
