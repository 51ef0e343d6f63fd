#pragma once

// The counter entry at log-off ("Vnos števcev"): one reading per order source; "Shrani"
// stores the readings that changed once every one passes, "Opusti" stores nothing.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "sale/TTillClose.h"
#endif

#include <memory>
#include <vector>

class QTableWidget;

namespace vesk {

class ISalePrompts;
class ITillCloseServices;

class TfrmCounter : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Column of the reading to type in.
    static constexpr int kReadingColumn = 2;

    /// None is owned; `prompts` null: the till's dialogs.
    TfrmCounter(QWidget* owner, TTillClose& close, ITillCloseServices& services,
                ISalePrompts* prompts = nullptr);
    ~TfrmCounter() override;

    [[nodiscard]] QTableWidget* Grid() const { return grid_; }
    /// Checks and stores the readings; closes with OK when they were stored.
    void Save();

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    TTillClose& close_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    std::vector<TCounterEntry> entries_;
    QTableWidget* grid_;
};

} // namespace vesk
