#pragma once

#include "stock/TStockCondition.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

class TQuery;

/// A statement being put together from program text and values: every value becomes a
/// numbered parameter, so no value is ever part of the text.
class TStockSql {
public:
    TStockSql() = default;
    explicit TStockSql(std::string text)
        : text_(std::move(text)) {}

    /// Appends program text (never outside input).
    TStockSql& Add(std::string_view text) {
        text_ += text;
        return *this;
    }
    /// A new parameter holding `value`; returns its placeholder (":P1", ":P2", ...).
    [[nodiscard]] std::string Param(TStockValue value);
    /// `condition` as text over newly bound values; an `In` without values gives "1=0".
    [[nodiscard]] std::string Condition(const TStockCondition& condition);

    [[nodiscard]] const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// Sets the query's text and binds every value.
    void ApplyTo(TQuery& query) const;

private:
    std::string text_;
    std::vector<std::pair<std::string, TStockValue>> params_;
};

} // namespace vesk
