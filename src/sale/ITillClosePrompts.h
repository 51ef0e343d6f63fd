#pragma once

#include "data/Money.h"
#include "journal/TPosLog.h"

#include <optional>
#include <string>
#include <utility>

namespace vesk {

/// The questions the daily close asks the operator; the till answers with its dialogs,
/// tests from a script. Texts come in their Slovenian source form.
class ITillClosePrompts {
public:
    virtual ~ITillClosePrompts() = default;
    /// The counted cash and cards ("Vpis inkasa"); none when cancelled.
    [[nodiscard]] virtual std::optional<std::pair<Money, Money>> AskCounted() = 0;
    /// The trial close with the till status it would leave; true when the operator chose
    /// "Zaključi".
    [[nodiscard]] virtual bool ShowTrial(const TPosLog& trial, Money testStatus) = 0;
    [[nodiscard]] virtual bool Confirm(const std::string& question) = 0;
    virtual void ShowError(const std::string& text) = 0;
    /// The till target dialog, starting from `status`.
    virtual void OpenTillTarget(Money status) = 0;
};

} // namespace vesk
