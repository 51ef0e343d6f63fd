// Payment reminders: building a reminder over the unpaid documents of a partner.
#include "documents/DocSqlValues.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "log/Log.h"

namespace vesk {

// Compares item descriptions. nmAny is true when any previous item appears in the new warning, and
// nmAll is true when any previous item is missing from it. Other modes, or an empty previous
// warning, give false.
bool TDocManager::CheckLastWarning(const TDocument& newWarning, const TDocument& previous,
                                   TNumMode mode) {
    for (const auto& item : previous.Specification()) {
        const bool inNew = newWarning.FindFirstSpecificationDesc(item->Description) != nullptr;
        if (mode == TNumMode::nmAny && inNew) {
            return true;
        }
        if (mode == TNumMode::nmAll && !inNew) {
            return true;
        }
    }
    return false;
}

// A type below 1 uses the configured warning type. Returns null when the partner has no unpaid
// documents.
std::unique_ptr<TDocument> TDocManager::CreateDocWarning(bool save, int partnerId, int headerId,
                                                         bool onlyExpired, Money extraCost,
                                                         int type) {
    const int warningType = type < 1 ? documents_.Warning : type;
    auto unpaid = documentDal_->ViewExpiredDocuments(partnerId, headerId, onlyExpired);
    if (!unpaid || unpaid->RowCount() == 0) {
        LogMessage(3, "No warnings for partner ID=" + std::to_string(partnerId));
        return nullptr;
    }
    auto warning = New(warningType, partnerId);
    const auto now = environment_->Now();
    int i = 0;
    // Each unpaid document becomes a service line of quantity 1 holding its total with tax, its
    // unpaid part as purchase price and its paid part as original purchase price. A FROM_DOC_i
    // parameter keeps its row id and number.
    for (unpaid->First(); !unpaid->Eof(); unpaid->Next(), ++i) {
        const auto number = unpaid->AsText("DOC_UNIQ");
        warning->AddParam("FROM_DOC_" + std::to_string(i), unpaid->AsText("ID"), number, i + 1,
                          false);
        TDocItem::TLoadedValues values;
        values.Index = i + 1;
        values.Description = unpaid->AsText("DESCRIPTION") + " " + number;
        const auto entry = DateTimeOf(*unpaid, "DATE_ENTRY");
        const auto expire = DateTimeOf(*unpaid, "DATE_EXPIRE");
        values.SerialNumber = entry.ToDateText() + std::string(12, ' ') + expire.ToDateText() + " ";
        values.LotDate1 = now;
        values.LotDate2 = now;
        values.IsService = true;
        values.Qty = 1;
        values.PriceRetail = MoneyOf(*unpaid, "SUM_RETAILTAX").ToDouble();
        values.PricePurchase = MoneyOf(*unpaid, "SUM_UNPAYED").ToDouble();
        values.PricePurchaseNoTax = values.PricePurchase;
        values.PricePurchaseOriginal = MoneyOf(*unpaid, "SUM_PAYED").ToDouble();
        warning->AddSpecification(std::make_unique<TDocItem>(warning.get(), values));
        warning->ValuePayed += MoneyOf(*unpaid, "SUM_PAYED");
    }
    // Counts on from the first listed document of type 15 for the partner when the two share a
    // line: an earlier WARNING_NUMBER of 2 gives 3. No match gives 1, and a missing number also
    // gives 1.
    int number = 1;
    auto previous =
        documentDal_->View({{TDocColumn::DocType, TListCompare::Equal, std::int64_t{15}},
                            {TDocColumn::PartnerId, TListCompare::Equal, std::int64_t{partnerId}}},
                           false);
    if (previous && previous->RowCount() > 0) {
        previous->First();
        if (auto last = documentDal_->LoadDocument(static_cast<int>(previous->AsInt64("ID")))) {
            if (CheckLastWarning(*warning, *last, TNumMode::nmAny)) {
                number = std::atoi(last->GetParam("WARNING_NUMBER").c_str()) + 1;
            }
        }
    }
    warning->AddParam("WARNING_NUMBER", number, "", 1, true);
    // The cost line follows the document lines and is added only for a positive amount.
    if (extraCost.IsPositive()) {
        TDocItem::TLoadedValues values;
        values.Index = i + 1;
        values.Description = "Strošek opomina";
        values.IsService = true;
        values.Qty = 1;
        values.PriceRetail = extraCost.ToDouble();
        values.PricePurchase = extraCost.ToDouble();
        values.PricePurchaseNoTax = extraCost.ToDouble();
        warning->AddSpecification(std::make_unique<TDocItem>(warning.get(), values));
    }
    warning->RecalcDocValues();
    // The save result is not checked; the warning is returned either way.
    if (save) {
        (void)Save(warning.get(), false, false);
    }
    return warning;
}

} // namespace vesk
