#pragma once

#include "sale/IDocListServices.h"
#include "sale/TPosRights.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vesk {

class IDocListPrompts;

/// The rules of the named open orders ("Odprta naročila"): listing by name, adding,
/// renaming and (administrators only) deleting.
class TOpenOrders {
public:
    /// None is owned; all must outlive the list.
    TOpenOrders(IDocListServices& services, IDocListPrompts& prompts, const TPosRights& rights);
    // The rights are held by reference: a temporary would be gone before the first question.
    TOpenOrders(IDocListServices&, IDocListPrompts&, TPosRights&&) = delete;

    /// Reads the orders whose name holds `filter`; kept for the reads after a change.
    void Read(const std::string& filter);
    [[nodiscard]] const std::vector<TOpenOrderRow>& Rows() const { return rows_; }
    [[nodiscard]] bool CanDelete() const;

    /// "Dodaj / naročilo": the new order's id; none when cancelled, unnamed or not stored.
    [[nodiscard]] std::optional<int> Add();
    /// "Preimenuj / naročilo": an empty name keeps the old one. True when renamed.
    bool Rename(std::size_t row);
    /// "Briši / naročilo" after "Da". True when deleted.
    bool Delete(std::size_t row);

private:
    IDocListServices& services_;
    IDocListPrompts& prompts_;
    const TPosRights& rights_;
    std::string filter_;
    std::vector<TOpenOrderRow> rows_;
};

} // namespace vesk
