/*
 * Implements IDocListPrompts from queued answers, one deque per kind of question, consumed front
 * first. Confirm, Message, ChooseCustomer, ChoosePaymentMode and EditText all append their text to
 * Asked in call order, so a test can check the sequence of questions. ChooseDocumentPayment
 * records only how many payments were listed. An empty deque throws a logic_error that does not
 * say which question was unexpected.
 */
#pragma once

// Answers the questions of the document and order lists from a script and records what was
// asked.

#include "sale/IDocListPrompts.h"

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace vesk::test {

class TDocListPromptsScript : public IDocListPrompts {
public:
    bool Confirm(const std::string& text) override {
        Asked.push_back(text);
        return Next(Confirms);
    }
    void Message(const std::string& text) override { Asked.push_back(text); }
    std::optional<int> ChooseCustomer(const std::string& title) override {
        Asked.push_back(title);
        return Next(Customers);
    }
    std::optional<std::size_t>
    ChooseDocumentPayment(const std::vector<TDocPaymentRow>& payments) override {
        // Records only the count of payments offered, not the rows themselves.
        Offered.push_back(payments.size());
        return Next(Payments);
    }
    std::optional<int> ChoosePaymentMode(const std::vector<TPayment>&, int preselectedId,
                                         const std::string& current) override {
        Preselected.push_back(preselectedId);
        // ChoosePaymentMode records the current mode text in Asked, alongside the other prompts'
        // texts.
        Asked.push_back(current);
        return Next(Modes);
    }
    std::optional<std::string> EditText(const std::string& title, const std::string&) override {
        Asked.push_back(title);
        return Next(Texts);
    }

    std::deque<bool> Confirms;
    std::deque<std::optional<int>> Customers;
    std::deque<std::optional<std::size_t>> Payments;
    std::deque<std::optional<int>> Modes;
    std::deque<std::optional<std::string>> Texts;
    std::vector<std::string> Asked;
    std::vector<std::size_t> Offered; ///< how many payments the chooser listed
    std::vector<int> Preselected;

private:
    template <typename T> static T Next(std::deque<T>& answers) {
        if (answers.empty())
            throw std::logic_error("unexpected question");
        T answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace vesk::test
