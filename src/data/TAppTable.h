#pragma once

#include <string>
#include <vector>

namespace vesk {

/// The lookup tables (code lists) the program knows. The values are the ones the back office
/// stores and sends, so they never change.
enum class TAppTableType {
    ttZip = 0,
    ttItemType = 1,
    ttItemUnits = 2,
    ttPartnerType = 3,
    ttDocumentType = 4,
    ttDocumentPrint = 5,
    ttPaymentType = 6,
    ttSystemVars = 7,
    ttDocumentStatus = 8,
    ttTaxes = 9,
    ttUserGroups = 10,
    ttCountries = 11,
    ttUserNotes = 12,
    ttFiles = 13,
    ttTags = 14,
    ttCategory = 15,
    ttLog = 16,
    ttHostelCategory = 17,
    ttHostelUnit = 18,
    ttSex = 19,
    ttDocType = 20,
    ttTurTaxType = 21,
    ttHostelStatus = 22,
    ttReservationSource = 23,
    ttCommType = 24,
};

/// One entry of the lookup catalogue: the table behind a type and what screens call it.
struct TAppTable {
    TAppTableType Type = TAppTableType::ttZip;
    /// The name as registered ("ZIP_CODES"); SQL uses it lower-cased (`SqlName`).
    std::string TableName;
    std::string DisplayName;
    /// Comma list of column captions as registered.
    std::string ColumnNames;

    /// `ColumnNames` with ",SELECTED" appended, as grids take it.
    [[nodiscard]] std::string GridColumnNames() const;

    /// The table name as written in SQL: lower case.
    [[nodiscard]] std::string SqlName() const;

    /// Every entry in the order it is registered; built once.
    [[nodiscard]] static const std::vector<TAppTable>& Catalogue();
    /// The entry of `type`; null for a value outside the enumeration.
    [[nodiscard]] static const TAppTable* Find(TAppTableType type);
};

} // namespace vesk
