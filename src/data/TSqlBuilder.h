#pragma once

#include "data/TListCondition.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vesk {

class TQuery;

/// A statement being put together from program text and values: every value becomes a
/// numbered parameter (":P1", ":P2", ...), so no value is ever part of the text, and list
/// conditions become text only over their list's own columns.
class TSqlBuilder {
public:
    TSqlBuilder() = default;
    explicit TSqlBuilder(std::string text)
        : text_(std::move(text)) {}

    /// Appends program text (never outside input).
    TSqlBuilder& Add(std::string_view text) {
        text_ += text;
        return *this;
    }
    /// A new parameter holding `value`; returns its placeholder.
    [[nodiscard]] std::string Param(TListValue value);
    /// `condition` as text over newly bound values; nullopt (logged) when its column is not
    /// one of `columns`.
    [[nodiscard]] std::optional<std::string> Condition(const TListCondition& condition,
                                                       const TListColumns& columns);
    /// Each condition in parentheses, in order; nullopt when any column is refused.
    [[nodiscard]] std::optional<std::vector<std::string>>
    Conditions(const TListConditions& conditions, const TListColumns& columns);

    [[nodiscard]] const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    /// Sets the query's text and binds every value.
    void ApplyTo(TQuery& query) const;

private:
    std::string text_;
    std::vector<std::pair<std::string, TListValue>> params_;
};

} // namespace vesk
