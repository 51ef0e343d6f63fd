/*
 * Fills date, period and document-number placeholders in a text from one document and the current
 * time, with month names from a caller-supplied twelve-name table. Each placeholder is replaced in
 * turn over the whole text, ignoring letter case, so the text is rewritten step by step through a
 * fixed list.
 */
#include "documents/TDocPlaceholders.h"

#include "data/TUtf8Text.h"
#include "documents/TDocument.h"
#include "documents/TPaymentReference.h"

namespace vesk {

// Built once on the first call and shared by every caller after that; index 0 is January.
const TDocPlaceholders::TMonthNames& TDocPlaceholders::SlovenianMonthNames() {
    static const TMonthNames kNames = {"januar",    "februar", "marec",    "april",
                                       "maj",       "junij",   "julij",    "avgust",
                                       "september", "oktober", "november", "december"};
    return kNames;
}

std::string TDocPlaceholders::Replace(const std::string& text, const TDocument& document,
                                      TDateTime now, const TMonthNames& monthNames) {
    // Text without a bracket cannot hold any placeholder, so it is returned unchanged without
    // reading the document.
    if (text.find('[') == std::string::npos) {
        return text;
    }
    // The document date drives every placeholder except "[LETO]" and "[MESEC]", which follow
    // `now`.
    const TDateTime date = document.DateDocument();
    // For a document dated in January this lands in December of the year before, so
    // "[DOKUMENT_LETO_PREJSNJI]" differs from "[DOKUMENT_LETO]" only for January documents.
    const TDateTime monthBefore = date.AddMonths(-1);
    // Month() is taken as 1 to 12, so month 1 reads index 0.
    const auto monthName = [&monthNames](TDateTime value) {
        return monthNames[static_cast<std::size_t>(value.Month() - 1)];
    };
    // A document without a type gives an empty description rather than failing.
    const std::string typeDescription =
        document.DocType() ? document.DocType()->Description : std::string();
    // In this order: a replacement may itself look like a later placeholder.
    const std::pair<const char*, std::string> replacements[] = {
        {"[LETO]", TPaymentReference::Pad(now.Year(), 4)},
        {"[MESEC]", monthName(now)},
        {"[DOKUMENT_MESEC]", monthName(date)},
        {"[DOKUMENT_MESEC_PREJSNJI]", monthName(monthBefore)},
        {"[DOKUMENT_MESEC_PRVI]", date.StartOfMonth().ToDateText()},
        {"[DOKUMENT_MESEC_ZADNJI]", date.EndOfMonthDay().ToDateText()},
        {"[DOKUMENT_POS_LETO]", document.BusinessYear},
        {"[DOKUMENT_LETO]", std::to_string(date.Year())},
        {"[DOKUMENT_LETO_PREJSNJI]", std::to_string(monthBefore.Year())},
        {"[DOC_UNIQ]", document.DocUniqId()},
        {"[DOC_YEAR]", document.BusinessYear},
        {"[DOC_MONTH]", TPaymentReference::Pad(date.Month(), 2)},
        {"[DOC_TYPE]", std::to_string(document.DocTypeId())},
        {"[DOC_TYPE_DESC]", typeDescription},
        {"[DOC_ID]", std::to_string(document.DocId())},
    };
    std::string result = text;
    for (const auto& [placeholder, value] : replacements) {
        result = TUtf8Text::ReplaceAllIgnoreCase(result, placeholder, value);
    }
    return result;
}

} // namespace vesk
