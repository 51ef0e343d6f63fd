#pragma once

#include <string>

namespace vesk {

/// Where documents of one type go in a satellite database: a row of `type_document_slave`.
struct TDocTypeSlave {
    int Id = 0;           ///< document type in the working database
    std::string Database; ///< satellite database name
    std::string Description;
    int TransferTo = 0; ///< document type in the satellite
};

} // namespace vesk
