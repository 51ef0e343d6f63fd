/*
 * Implements ICheckoutPrompts with queues of prepared answers: each question takes the front
 * answer of its own deque, and every question is also recorded in a vector for later checks.
 * Message and ShowChange only record and never consume an answer. ChooseOne and ChooseRows both
 * append what they offered to Lists, with rows reduced to their names. Running out of answers
 * throws std::logic_error naming the dialog, so an unplanned question fails the test instead of
 * getting a default.
 */
#pragma once

// Answers the questions of finishing a sale from a script, and records what was asked, so
// the payment rules run without dialogs.

#include "data/TMoneyFormatter.h"
#include "sale/ICheckoutPrompts.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk::test {

class TCheckoutPromptsScript : public ICheckoutPrompts {
public:
    std::deque<TPaymentPick> Picks;
    std::deque<std::optional<Money>> Amounts;
    std::deque<bool> Confirms;
    std::deque<std::optional<int>> Partners;
    std::deque<std::optional<std::size_t>> Choices;
    std::deque<std::optional<std::vector<std::size_t>>> Ticks;
    // Filled in call order by both ChooseOne and ChooseRows.
    std::vector<std::vector<std::string>> Lists; ///< what the lists offered

    std::vector<std::string> Remaining; ///< the dialog labels, one per payment dialog
    std::vector<std::string> AmountTitles;
    std::vector<std::string> Messages;
    std::vector<std::string> Changes;
    // The preselected payment id passed to each payment dialog, in call order.
    std::vector<int> Preselected;
    std::vector<std::string> PartnerGroups; ///< the group each partner list was asked for

    TPaymentPick ChoosePayment(const std::vector<TPayment>&, int preselectedId,
                               const std::string& remaining) override {
        Remaining.push_back(remaining);
        Preselected.push_back(preselectedId);
        return Next(Picks, "payment dialog");
    }
    std::optional<Money> Amount(const std::string& title, const std::string&, Money) override {
        AmountTitles.push_back(title);
        return Next(Amounts, "amount dialog");
    }
    bool Confirm(const std::string&) override { return Next(Confirms, "confirmation"); }
    void Message(const std::string& text) override { Messages.push_back(text); }
    std::optional<int> ChoosePartner(const std::string&, const std::string& group) override {
        PartnerGroups.push_back(group);
        return Next(Partners, "partner list");
    }
    std::optional<std::size_t> ChooseOne(const std::string&,
                                         const std::vector<std::string>& entries) override {
        Lists.push_back(entries);
        return Next(Choices, "list");
    }
    std::optional<std::vector<std::size_t>>
    ChooseRows(const std::vector<TOrderRow>& rows) override {
        std::vector<std::string> names;
        for (const auto& row : rows)
            names.push_back(row.Name);
        Lists.push_back(names);
        return Next(Ticks, "tick list");
    }
    void ShowChange(const std::string& change) override { Changes.push_back(change); }

private:
    // Copies the front answer before popping it and returns the copy. On an empty deque it throws,
    // and the message names `what`, for example "unexpected payment dialog".
    template <typename T> static T Next(std::deque<T>& answers, const char* what) {
        if (answers.empty())
            throw std::logic_error(std::string("unexpected ") + what);
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Parses money text with TMoneyFormatter::Parse and returns the parsed value directly.
inline Money Eur(const char* text) {
    return *TMoneyFormatter::Parse(text);
}

} // namespace vesk::test
