#pragma once

// Compares what every till said about each of its sales with what the database holds, after
// the run and the resending of unregistered invoices.

#include "fiscal/fakes/TFakeFurs.h"
#include "soak/TSoakSql.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace vesk::soak {

/// What a till printed for one sale, found by the sale's note.
struct TSoakAttempt {
    std::string Note;
    /// Unknown: the answer to its commit was lost and the database stayed away; the till
    /// said it may be stored.
    enum class TSaid { Saved, NotSaved, Unknown, Nothing } Said = TSaid::Nothing;
    int Id = 0; ///< the header id the till printed for a saved sale (or an unknown one)
};

/// What every sale was made of, so a stored one can be checked to be whole.
struct TSoakSale {
    std::map<int, double> Quantities; ///< product id -> quantity
    int Payments = 0;
};

struct TSoakFigures {
    int Tried = 0;
    int Stored = 0;            ///< said saved, stored once and whole
    int FailedAndReported = 0; ///< said not saved, and nothing stored
    int Unknown = 0;           ///< said it may be stored: stored once (whole) or not at all
    int Lost = 0;              ///< said saved, but not stored
    int Duplicated = 0;        ///< stored more than once, or a number given twice
    int HalfWritten = 0;       ///< stored without its items, taxes, payments or stock moves
    int Misreported = 0;       ///< stored though the till said it was not (or said nothing)
    int Unsent = 0;            ///< stored fiscal invoice without an EOR after the resending
    int RegisteredAgain = 0;   ///< invoices the stand-in registered more than once
    int WrongEor = 0;          ///< EOR stored that the stand-in never issued for that invoice
    std::vector<std::string> Problems;

    [[nodiscard]] bool Clean() const {
        return Lost == 0 && Duplicated == 0 && HalfWritten == 0 && Misreported == 0 && Unsent == 0
               && WrongEor == 0 && Problems.empty();
    }
    void Print(std::ostream& out) const;
};

class TSoakAudit {
public:
    /// Stock per product before the run, read on `sql`.
    [[nodiscard]] static std::map<int, double> Stock(TSoakSql& sql, const TSoakSale& sale);

    [[nodiscard]] static TSoakFigures Run(TSoakSql& sql, const std::vector<TSoakAttempt>& attempts,
                                          const TSoakSale& sale,
                                          const std::map<int, double>& stockBefore,
                                          const std::string& notePrefix, bool fiscal,
                                          const std::vector<test::TFakeFursRequest>& registered);
};

} // namespace vesk::soak
