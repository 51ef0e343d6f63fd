#pragma once

#include "sale/ITillCloseServices.h"
#include "sale/TTillCloseSettings.h"

namespace vesk {

class TPosManager;
class TTableManager;
class TmodMain;

/// The closing screens' services over the till journal, the general tables and printing.
class TTillCloseServices final : public ITillCloseServices {
public:
    /// None is owned. `printing` may be null: nothing is printed (logged), the rows stand.
    TTillCloseServices(TPosManager& pos, TTableManager& tables, TmodMain* printing,
                       TTillCloseSettings settings);

    [[nodiscard]] std::unique_ptr<TDataset> Journal() override;
    [[nodiscard]] Money TillStatus() override;
    [[nodiscard]] std::unique_ptr<TPosLog> Finish(const TFinishFilter& filter, Money inputCash,
                                                  Money inputCards,
                                                  const std::string& closeForUserName,
                                                  bool test) override;
    [[nodiscard]] TPosLog NewPosLog() override;
    [[nodiscard]] int Save(TPosLog& row) override;
    [[nodiscard]] std::optional<TPosLog> AutoCashOut(Money maximum, bool wholeUnits) override;
    void SendPosEvent() override;
    [[nodiscard]] bool PrintJournalRow(int id) override;
    [[nodiscard]] bool PrintExplanation(const std::vector<std::string>& lines) override;
    [[nodiscard]] bool PrintDailyIncome(TDateTime day) override;
    [[nodiscard]] double TaxLo() override;
    [[nodiscard]] double TaxHi() override;
    [[nodiscard]] std::vector<std::pair<std::string, std::string>> UserNotes() override;
    [[nodiscard]] std::optional<std::vector<TCounterSource>> CounterSources() override;
    [[nodiscard]] bool UpdateCounter(int sourceId, int counter) override;

private:
    /// Prints `rows` as "Dokument" with `templateName`, the report variables `params` added
    /// to the application's for this print only.
    [[nodiscard]] bool Print(const TDataset& rows, const std::string& templateName, bool preview,
                             const std::vector<std::pair<std::string, std::string>>& params);
    [[nodiscard]] TDateTime Today() const;

    TPosManager& pos_;
    TTableManager& tables_;
    TmodMain* printing_;
    TTillCloseSettings settings_;
};

} // namespace vesk
