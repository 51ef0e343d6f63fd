#pragma once

#include "data/Money.h"
#include "data/TDateTime.h"
#include "journal/TPosDailyPayment.h"

#include <string>
#include <vector>

namespace vesk {

/// One row of the till journal (`pos_log`): a daily close, a manual cash movement, setting
/// the till to a target amount or the automatic cash-out after a close. `TotalCashOut` is
/// positive for cash taken out of the till and negative for cash put in.
struct TPosLog {
    int Id = 0;
    int WorkStationId = 0;
    TDateTime EntryDate;
    std::string UserName;
    Money Total;
    Money TotalCash;
    Money TotalCards;
    Money TotalCashOut;
    Money BaseNone;
    Money BaseLo;
    Money BaseHi;
    Money TaxLo;
    Money TaxHi;
    int DocMinId = 0; ///< internal ids of the first and last document covered; not stored
    int DocMaxId = 0;
    std::string DocMinUniq;
    std::string DocMaxUniq;
    std::string DocMinFursUniq;
    std::string DocMaxFursUniq;
    std::string Notes;
    std::string BookType; ///< "BI" (cash out) or "BP"; drawn on save when empty
    int BookId = 0;
    Money InputCash;
    Money InputCards;
    Money InputOther;
    TDateTime CloseDateFrom; ///< the period of a close; not stored
    TDateTime CloseDateTo;
    std::vector<std::string> CalcLog; ///< how a close came to its figures, one line each
    std::vector<TPosDailyPayment> Payments;
    /// Set when a close could not be stored: nothing was locked or announced.
    std::string FinishError;
};

} // namespace vesk
