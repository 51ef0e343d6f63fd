/*
 * Keeps the open orders read for the last filter. They are read again with that same filter after
 * each rename or delete, so the rows match what is stored. Add returns the new id without a
 * re-read.
 */
#include "sale/TOpenOrders.h"

#include "documents/TDocument.h"
#include "sale/IDocListPrompts.h"

namespace vesk {

TOpenOrders::TOpenOrders(IDocListServices& services, IDocListPrompts& prompts,
                         const TPosRights& rights)
    : services_(services)
    , prompts_(prompts)
    , rights_(rights) {}

void TOpenOrders::Read(const std::string& filter) {
    filter_ = filter;
    rows_ = services_.OpenOrders(filter);
}

bool TOpenOrders::CanDelete() const {
    return !rows_.empty() && rights_.May(TPosRight::DeleteOrder);
}

std::optional<int> TOpenOrders::Add() {
    // The current filter text is offered as the new order's name.
    const auto name = prompts_.EditText("Novo naročilo", filter_);
    if (!name || name->empty())
        return std::nullopt;
    const int id = services_.NewOrder(*name);
    if (id <= 0)
        return std::nullopt;
    return id;
}

bool TOpenOrders::Rename(std::size_t row) {
    if (row >= rows_.size())
        return false;
    auto header = services_.LoadHeader(rows_[row].Id);
    if (!header)
        return false;
    // The order's name is held in the header's NotesEx.
    const auto name = prompts_.EditText("Uredi naročilo", header->NotesEx);
    if (!name || name->empty())
        return false;
    header->NotesEx = *name;
    const bool saved = services_.SaveHeader(*header) > 0;
    // Read again even when saving failed, so the row shows the stored name.
    Read(filter_);
    return saved;
}

bool TOpenOrders::Delete(std::size_t row) {
    // The right is checked here too, not only through CanDelete.
    if (row >= rows_.size() || !rights_.May(TPosRight::DeleteOrder))
        return false;
    const std::string question = "Želiš brisati naročilo " + rows_[row].DocUniq + "?";
    if (!prompts_.Confirm(question))
        return false;
    const bool deleted = services_.DeleteOrder(rows_[row].Id);
    Read(filter_);
    return deleted;
}

} // namespace vesk
