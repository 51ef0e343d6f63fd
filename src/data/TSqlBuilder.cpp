/*
 * Turns list conditions into SQL text whose values are all bound parameters. Condition resolves
 * the condition's column through TListColumns, picks a text form by its comparison and calls Param
 * for each value, which numbers parameters in call order; Conditions wraps each result in
 * parentheses. ApplyTo copies the finished text into a TQuery and binds every stored value by its
 * type, so it belongs after the text and all parameters are complete.
 */
#include "data/TSqlBuilder.h"

#include "data/QueryValues.h"
#include "data/SqlText.h"
#include "data/TQuery.h"
#include "log/Log.h"

namespace vesk {
namespace {

// In and NotEmpty are built whole in Condition and never reach here; their cases only keep the
// switch complete, and the final return covers any other value.
const char* Operator(TListCompare compare) {
    switch (compare) {
    case TListCompare::Equal:
        return " = ";
    case TListCompare::NotEqual:
        return " <> ";
    case TListCompare::Less:
        return " < ";
    case TListCompare::LessOrEqual:
        return " <= ";
    case TListCompare::Greater:
        return " > ";
    case TListCompare::GreaterOrEqual:
        return " >= ";
    case TListCompare::Contains:
    case TListCompare::Like:
        return " LIKE ";
    case TListCompare::In:
    case TListCompare::NotEmpty:
        break;
    }
    return " = ";
}

// The text a "contains" looks for: numbers and dates as they are written in the column.
std::string ContainedText(const TListValue& value) {
    if (const auto* text = std::get_if<std::string>(&value))
        return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value))
        return std::to_string(*number);
    if (const auto* real = std::get_if<double>(&value))
        return SqlFloat(*real);
    // The only alternative left is TDateTime, written in SQL date-time form from its local
    // seconds.
    return SqlDateTime(std::get<TDateTime>(value).ToLocalSeconds());
}

// Puts "!" before each "!", "%" and "_", "!" being the escape character Condition names: "5%_off!"
// becomes "5!%!_off!!".
std::string EscapedForLike(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (c == '!' || c == '%' || c == '_')
            escaped += '!';
        escaped += c;
    }
    return escaped;
}

} // namespace

std::string TSqlBuilder::Param(TListValue value) {
    // Appended rather than "P" + text: GCC 12 at -O3 warns falsely about the latter.
    std::string name = "P";
    // Numbers start at 1 and follow call order: the third call stores "P3" and returns ":P3".
    name += std::to_string(params_.size() + 1);
    params_.emplace_back(name, std::move(value));
    return ":" + name;
}

std::optional<std::string> TSqlBuilder::Condition(const TListCondition& condition,
                                                  const TListColumns& columns) {
    const auto name = columns.Find(condition.Column);
    if (!name) {
        LogMessage(TLogLevel::Error,
                   "(ListCondition) Not a column of the list: " + condition.Column);
        return std::nullopt;
    }
    // Quoted from the name Find returns, never from the condition's own text.
    const std::string column = "`" + *name + "`";
    switch (condition.Compare) {
    case TListCompare::NotEmpty:
        return column + " IS NOT NULL AND " + column + " <> ''";
    case TListCompare::In: {
        // An empty list yields a condition no row meets.
        if (condition.Values.empty())
            return std::string("1 = 0");
        std::string list;
        for (const auto& value : condition.Values) {
            if (!list.empty())
                list += ", ";
            list += Param(value);
        }
        return column + " IN (" + list + ")";
    }
    default:
        break;
    }
    // Any other comparison without a value tests for NULL, whatever its operator.
    if (condition.Values.empty())
        return column + " IS NULL";
    // Only the first value is used by the single-value comparisons.
    const auto& value = condition.Values.front();
    if (condition.Compare == TListCompare::Contains) {
        // Ids compare whole: a "contains" 1 would find 10, 11, 21, ...
        if (columns.IsWholeNumber(*name))
            return column + " = " + Param(value);
        // The text is looked for as typed: its own "%" and "_" are not wildcards.
        return column + " LIKE " + Param("%" + EscapedForLike(ContainedText(value)) + "%")
               + " ESCAPE '!'";
    }
    return column + Operator(condition.Compare) + Param(value);
}

std::optional<std::vector<std::string>> TSqlBuilder::Conditions(const TListConditions& conditions,
                                                                const TListColumns& columns) {
    std::vector<std::string> texts;
    texts.reserve(conditions.size());
    for (const auto& condition : conditions) {
        auto text = Condition(condition, columns);
        if (!text)
            return std::nullopt;
        // Built by appending: GCC 12 at -O3 warns falsely about "(" + std::string&&.
        std::string grouped;
        // The parentheses keep a NotEmpty condition's inner AND together when the texts are later
        // joined with OR.
        grouped.reserve(text->size() + 2);
        grouped += '(';
        grouped += *text;
        grouped += ')';
        texts.push_back(std::move(grouped));
    }
    return texts;
}

void TSqlBuilder::ApplyTo(TQuery& query) const {
    query.SetSql(text_);
    // The variant holds text, a whole number, a real or a date-time; date-times go through
    // BindDateTime.
    for (const auto& [name, value] : params_) {
        if (const auto* text = std::get_if<std::string>(&value))
            query.SetParam(name, *text);
        else if (const auto* number = std::get_if<std::int64_t>(&value))
            query.SetParam(name, *number);
        else if (const auto* real = std::get_if<double>(&value))
            query.SetParam(name, *real);
        else
            BindDateTime(query, name, std::get<TDateTime>(value));
    }
}

} // namespace vesk
