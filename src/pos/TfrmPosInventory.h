#pragma once

// "Inventurni popis": the counting screen of an inventory. A scanned code shows its product
// and current count; "Vpiši" books the typed count and purchase price into the inventory
// document, which is stored as the counts are entered.

#include "pos/TfrmPosTemplate.h"

#include <memory>

class QLabel;
class QLineEdit;
class QTableWidget;

namespace vesk {

class IInventoryServices;
class ISalePrompts;
class TDocument;
class TInventoryCount;
class TNumberField;
class TTouchKeypad;

class TfrmPosInventory : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// `document` (the inventory document), `services` and `prompts` are not owned; the
    /// caller keeps and frees the document. Null `prompts` uses the till's dialogs.
    TfrmPosInventory(QWidget* owner, TDocument& document, IInventoryServices& services,
                     ISalePrompts* prompts = nullptr);
    ~TfrmPosInventory() override;

    [[nodiscard]] QLineEdit* CodeField() const { return code_; }
    [[nodiscard]] QLabel* NameLabel() const { return name_; }
    [[nodiscard]] TNumberField* QuantityField() const { return quantity_; }
    [[nodiscard]] TNumberField* PriceField() const { return price_; }
    [[nodiscard]] QTableWidget* List() const { return list_; }
    [[nodiscard]] TTouchKeypad* Keypad() const { return keypad_; }
    [[nodiscard]] const TInventoryCount& Count() const { return *count_; }

    /// "Vpiši".
    void WriteEntry();

    void done(int result) override;

protected:
    bool HandleKey(QKeyEvent* event) override;

private:
    void CodeEdited(const QString& text);
    void KeypadTapped(const QString& caption);
    void ShowProduct();
    void FillList();

    std::unique_ptr<TInventoryCount> count_;
    std::unique_ptr<ISalePrompts> ownPrompts_;
    ISalePrompts* prompts_;
    QLineEdit* code_;
    QLabel* name_;
    TNumberField* quantity_;
    TNumberField* price_;
    QTableWidget* list_;
    TTouchKeypad* keypad_;
    bool quantityTyped_ = false;
};

} // namespace vesk
