/*
 * Builds statement text in which every value is bound as a named parameter instead of being
 * written into the text. Param numbers each value in the order it is added and stores it.
 * Condition renders one TStockCondition as text and adds its values through Param. ApplyTo then
 * hands the finished text and every stored binding to a TQuery, so the text must be complete
 * before it is called.
 */
#include "stock/TStockSql.h"

#include "data/TQuery.h"

namespace vesk {

std::string TStockSql::Param(TStockValue value) {
    // Appended rather than "P" + text: GCC 12 at -O3 warns falsely about the latter.
    std::string name = "P";
    // Numbering from the current count gives P1 to the first value and P2 to the second; names
    // stay unique because params_ only grows.
    name += std::to_string(params_.size() + 1);
    params_.emplace_back(name, std::move(value));
    return ":" + name;
}

std::string TStockSql::Condition(const TStockCondition& condition) {
    const std::string column(StockColumnName(condition.Column));
    if (condition.Compare == TStockCompare::In) {
        // An empty In list becomes the always-false 1=0, because "In ()" is not valid SQL, so no
        // rows match.
        if (condition.Values.empty())
            return "1=0";
        std::string list;
        for (const auto& value : condition.Values) {
            if (!list.empty())
                list += ", ";
            list += Param(value);
        }
        return column + " In (" + list + ")";
    }
    // Any other comparison without a value becomes a null test, whatever its operator.
    if (condition.Values.empty())
        return column + " Is Null";
    const char* op = " = ";
    switch (condition.Compare) {
    case TStockCompare::Equal:
        op = " = ";
        break;
    case TStockCompare::NotEqual:
        op = " <> ";
        break;
    case TStockCompare::Less:
        op = " < ";
        break;
    case TStockCompare::LessOrEqual:
        op = " <= ";
        break;
    case TStockCompare::Greater:
        op = " > ";
        break;
    case TStockCompare::GreaterOrEqual:
        op = " >= ";
        break;
    case TStockCompare::Like:
        op = " Like ";
        break;
    case TStockCompare::In:
        break;
    }
    // Only the first value is bound; any further values in the condition are ignored.
    return column + op + Param(condition.Values.front());
}

void TStockSql::ApplyTo(TQuery& query) const {
    query.SetSql(text_);
    for (const auto& [name, value] : params_) {
        // The value is a string, a 64-bit integer or a double, and each kind is bound through the
        // SetParam overload of its own type.
        if (const auto* text = std::get_if<std::string>(&value))
            query.SetParam(name, *text);
        else if (const auto* number = std::get_if<std::int64_t>(&value))
            query.SetParam(name, *number);
        else
            query.SetParam(name, std::get<double>(value));
    }
}

} // namespace vesk
