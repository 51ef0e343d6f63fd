#pragma once

// The searching list: a filter field and a three-column list of products that answers every
// keystroke, pages by screenfuls and hands the chosen product to the sale screen.

#include "pos/TfrmPosTemplate.h"

#include <string>

class QLineEdit;
class QTableView;

namespace vesk {

class ISalePrompts;
class ISaleServices;
class TProductListModel;
class TTouchTile;

class TfrmPosSearchProduct : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `services` (and `prompts`, when given) must outlive the dialog. `storedTemplate` is the
    /// server setting with the column templates; only an administrator may change them.
    TfrmPosSearchProduct(QWidget* owner, ISaleServices& services, const QString& filter,
                         bool multiSelect, bool stockOnly, const std::string& storedTemplate,
                         bool isAdministrator, ISalePrompts* prompts = nullptr);
    ~TfrmPosSearchProduct() override;

    /// Searches with the filter's text now.
    void Search();
    /// OK: the current row's product goes to the sale screen.
    void Pick();
    void PageDown();
    void PageUp();
    /// The column templates' editor (Ctrl with a double tap), for administrators.
    void EditTemplates();

    /// The id of the last product picked; 0 when none.
    [[nodiscard]] int Result() const { return result_; }
    [[nodiscard]] bool StockOnly() const { return stockOnly_; }
    [[nodiscard]] const std::string& StoredTemplate() const { return storedTemplate_; }
    [[nodiscard]] QLineEdit* Filter() const { return filter_; }
    [[nodiscard]] QTableView* List() const { return list_; }
    [[nodiscard]] TProductListModel* Model() const { return model_; }
    /// Rows of a page: the list's height over the row height, rounded.
    [[nodiscard]] int PageRows() const;

signals:
    void ProductPicked(int productId);

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void ApplyTemplates();
    void MoveTo(int row);
    void UpdateTiles();

    ISaleServices& services_;
    ISalePrompts* prompts_;
    bool multiSelect_;
    bool stockOnly_;
    std::string storedTemplate_;
    bool isAdministrator_;
    int result_ = 0;
    QLineEdit* filter_;
    QTableView* list_;
    TProductListModel* model_;
    TTouchTile* stockTile_;
    TTouchTile* okTile_;
    TTouchTile* cancelTile_;
    TTouchTile* nextTile_;
    TTouchTile* previousTile_;
};

} // namespace vesk
