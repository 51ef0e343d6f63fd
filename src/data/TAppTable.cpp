/*
 * Holds the fixed catalogue of lookup tables and derives the SQL and grid forms of an entry's
 * names. Catalogue builds its vector once, on the first call, and never changes it afterwards, so
 * the pointers Find returns stay valid. Find scans in registration order and returns the first
 * entry of the requested type.
 */
#include "data/TAppTable.h"

#include <algorithm>
#include <cctype>

namespace vesk {

std::string TAppTable::SqlName() const {
    std::string name = TableName;
    // Each byte goes through unsigned char so that bytes above 127 are valid input to tolower;
    // "ZIP_CODES" gives "zip_codes".
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

std::string TAppTable::GridColumnNames() const {
    // With no captions, the result starts with a comma.
    return ColumnNames + ",SELECTED";
}

// A function-local static is initialized only once, even when the first calls arrive concurrently.
// Captions containing blanks or dots are double-quoted inside each comma list, and raw strings
// keep those quotes readable. The log entry's name is already lower case.
const std::vector<TAppTable>& TAppTable::Catalogue() {
    using T = TAppTableType;
    // Registration order matters to screens that list the catalogue.
    static const std::vector<TAppTable> catalogue = {
        {T::ttZip, "ZIP_CODES", "Pošte", R"(Šifra,Pošta,Kraj,Država,"Šif. drž.")"},
        {T::ttDocumentStatus, "TYPE_DOC_STATUS", "Stanja dokumenta", "Šifra,Opis"},
        {T::ttDocumentType, "TYPE_DOCUMENT", "Tipi dokumentov",
         R"(Šifra,Skupina,Opis,Tip,Vpliv,"Prenos v",Level,Lastnosti,"Vsi prenosi")"},
        {T::ttDocumentPrint, "TYPE_TEMPLATE", "Tipi izpisov",
         R"(Šifra,"Tip dokumenta",Opis,Predloga,"Datoteka predloge")"},
        {T::ttPartnerType, "TYPE_PARTNER", "Tipi posl. partnerja", "Skupina,Parametri"},
        {T::ttPaymentType, "TYPE_PAYMENT", "Načini plačil", "Šifra,Opis,Parametri"},
        {T::ttItemType, "TYPE_PRODUCT", "Tipi produktov",
         R"(Šifra,Opis,Storitev?,"Nadrejena kat.","Javno?","Parametri","Barva")"},
        {T::ttSystemVars, "VARS", "Spremenljivke", "Spremenljivka,Opis,Tip,Vrednost"},
        {T::ttTaxes, "TAXES", "Davki", R"(Stopnja,Opis,"Velja od")"},
        {T::ttUserGroups, "USER_GROUPS", "Uporabniške skupine", "Šifra,Opis"},
        {T::ttItemUnits, "MEASURE_UNITS", "Enote mere", R"("Enota mere",Količina)"},
        {T::ttCountries, "TYPE_COUNTRIES", "Države", R"(Šifra,Opis,"V EU")"},
        {T::ttUserNotes, "TYPE_NOTES", "Opombe", "Šifra,Naziv,Vsebina"},
        {T::ttFiles, "FILES", "Datoteke", "Ime,Vsebina"},
        {T::ttTags, "TAGS", "Oznake", "Oznaka"},
        {T::ttCategory, "TYPE_CATEGORY", "Kategorije", "Oznaka,Barva,Opis"},
        {T::ttLog, "view_log", "Dnevnik",
         "Šifra,Čas,Tip,Vrsta,Kategorija,Uporabnik,Modul,Opombe,IdGroup,IdDescription,TipGrupa,"
         "TipOpis"},
        {T::ttHostelCategory, "TYPE_HOSTEL_CATEGORY", "Kategorije", "Oznaka,Skupina,Opis"},
        {T::ttHostelUnit, "TYPE_HOSTEL_UNIT", "Enote", "Oznaka,Opis"},
        {T::ttDocType, "TYPE_HOSTEL_DOCUMENT", "Tipi dokumentov",
         R"(Oznaka,Opis,Parametri,"Zunanja oznaka")"},
        {T::ttSex, "TYPE_SEX", "Spoli", R"(Oznaka,Opis,"Zunanja oznaka")"},
        {T::ttTurTaxType, "TYPE_HOSTEL_TURTAX", "Tur. takse",
         R"(Oznaka,Opis,Parametri,"Zunanja oznaka",Artikel)"},
        {T::ttHostelStatus, "TYPE_HOSTEL_STATUS", "Statusi kapacitet", "Oznaka,Opis"},
        {T::ttReservationSource, "TYPE_HOSTEL_SOURCE", "Izvori rezervacij",
         R"(Šifra,Oznaka,Opis,Marža,"Odjava dni",Ikona,Barva,Parametri)"},
        {T::ttCommType, "TYPE_PARTNERCOMM", "Načini komunikacije", "Šifra,Opis,Parametri"},
    };
    // The reference stays valid for the whole process, since the vector is never changed after it
    // is built.
    return catalogue;
}

const TAppTable* TAppTable::Find(TAppTableType type) {
    // A linear scan over the entries; a value outside the enumeration matches none and gives null.
    for (const auto& table : Catalogue())
        if (table.Type == type)
            return &table;
    return nullptr;
}

} // namespace vesk
