/*
 * Checks TAppTable's static catalogue: entry order, enum values, table names and display captions,
 * and that Find returns the catalogue's own entry for each type and null for a value not in it. A
 * second test checks the column caption lists and the names derived from each entry.
 */
#include "data/TAppTable.h"

#include <gtest/gtest.h>

#include <set>

namespace vesk {
namespace {

// The catalogue as registered: order, values, tables, names and captions exactly as screens
// and the back office know them.
TEST(TAppTableTest, CatalogueEntries) {
    using T = TAppTableType;
    // One expected catalogue entry: its type, the type's numeric value, its table name and its
    // caption.
    struct Row {
        T Type;
        int Value;
        const char* Table;
        const char* Display;
    };
    // Catalogue order is not numeric order (value 8 comes second, and 20 precedes 19), so entries
    // are compared by position. Captions repeat across entries; only the values are unique.
    const std::vector<Row> expected = {
        {T::ttZip, 0, "ZIP_CODES", "Pošte"},
        {T::ttDocumentStatus, 8, "TYPE_DOC_STATUS", "Stanja dokumenta"},
        {T::ttDocumentType, 4, "TYPE_DOCUMENT", "Tipi dokumentov"},
        {T::ttDocumentPrint, 5, "TYPE_TEMPLATE", "Tipi izpisov"},
        {T::ttPartnerType, 3, "TYPE_PARTNER", "Tipi posl. partnerja"},
        {T::ttPaymentType, 6, "TYPE_PAYMENT", "Načini plačil"},
        {T::ttItemType, 1, "TYPE_PRODUCT", "Tipi produktov"},
        {T::ttSystemVars, 7, "VARS", "Spremenljivke"},
        {T::ttTaxes, 9, "TAXES", "Davki"},
        {T::ttUserGroups, 10, "USER_GROUPS", "Uporabniške skupine"},
        {T::ttItemUnits, 2, "MEASURE_UNITS", "Enote mere"},
        {T::ttCountries, 11, "TYPE_COUNTRIES", "Države"},
        {T::ttUserNotes, 12, "TYPE_NOTES", "Opombe"},
        {T::ttFiles, 13, "FILES", "Datoteke"},
        {T::ttTags, 14, "TAGS", "Oznake"},
        {T::ttCategory, 15, "TYPE_CATEGORY", "Kategorije"},
        {T::ttLog, 16, "view_log", "Dnevnik"},
        {T::ttHostelCategory, 17, "TYPE_HOSTEL_CATEGORY", "Kategorije"},
        {T::ttHostelUnit, 18, "TYPE_HOSTEL_UNIT", "Enote"},
        {T::ttDocType, 20, "TYPE_HOSTEL_DOCUMENT", "Tipi dokumentov"},
        {T::ttSex, 19, "TYPE_SEX", "Spoli"},
        {T::ttTurTaxType, 21, "TYPE_HOSTEL_TURTAX", "Tur. takse"},
        {T::ttHostelStatus, 22, "TYPE_HOSTEL_STATUS", "Statusi kapacitet"},
        {T::ttReservationSource, 23, "TYPE_HOSTEL_SOURCE", "Izvori rezervacij"},
        {T::ttCommType, 24, "TYPE_PARTNERCOMM", "Načini komunikacije"},
    };
    const auto& catalogue = TAppTable::Catalogue();
    ASSERT_EQ(catalogue.size(), expected.size());
    std::set<int> values;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& entry = catalogue[i];
        EXPECT_EQ(entry.Type, expected[i].Type) << i;
        EXPECT_EQ(static_cast<int>(entry.Type), expected[i].Value) << i;
        EXPECT_EQ(entry.TableName, expected[i].Table) << i;
        EXPECT_EQ(entry.DisplayName, expected[i].Display) << i;
        // Find must return the address of the catalogue entry itself, not an equal copy.
        EXPECT_EQ(TAppTable::Find(entry.Type), &entry) << i;
        values.insert(expected[i].Value);
    }
    // Twenty-five distinct values for twenty-five entries shows that no value is used twice.
    EXPECT_EQ(values.size(), 25u);
    EXPECT_EQ(TAppTable::Find(static_cast<T>(99)), nullptr);
}

TEST(TAppTableTest, ColumnCaptionsAndSqlNames) {
    const auto* zip = TAppTable::Find(TAppTableType::ttZip);
    ASSERT_TRUE(zip);
    EXPECT_EQ(zip->ColumnNames, "Šifra,Pošta,Kraj,Država,\"Šif. drž.\"");
    // GridColumnNames is ColumnNames with ",SELECTED" appended, and quoted captions keep their
    // double quotes as part of the text.
    EXPECT_EQ(zip->GridColumnNames(), "Šifra,Pošta,Kraj,Država,\"Šif. drž.\",SELECTED");
    // SqlName lowercases the table name, so "ZIP_CODES" becomes "zip_codes", and the already
    // lowercase "view_log" stays as it is.
    EXPECT_EQ(zip->SqlName(), "zip_codes");
    EXPECT_EQ(TAppTable::Find(TAppTableType::ttItemType)->ColumnNames,
              "Šifra,Opis,Storitev?,\"Nadrejena kat.\",\"Javno?\",\"Parametri\",\"Barva\"");
    EXPECT_EQ(TAppTable::Find(TAppTableType::ttLog)->ColumnNames,
              "Šifra,Čas,Tip,Vrsta,Kategorija,Uporabnik,Modul,Opombe,IdGroup,IdDescription,"
              "TipGrupa,TipOpis");
    EXPECT_EQ(TAppTable::Find(TAppTableType::ttReservationSource)->ColumnNames,
              "Šifra,Oznaka,Opis,Marža,\"Odjava dni\",Ikona,Barva,Parametri");
    EXPECT_EQ(TAppTable::Find(TAppTableType::ttItemUnits)->ColumnNames, "\"Enota mere\",Količina");
    EXPECT_EQ(TAppTable::Find(TAppTableType::ttLog)->SqlName(), "view_log");
}

} // namespace
} // namespace vesk
