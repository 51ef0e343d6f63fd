/*
 * The inventory-count dialog has a code field, a product name, quantity and price fields, a keypad
 * and a list of counted items; TInventoryCount does the lookup, the writing and the saving. Each
 * change to the code looks the product up and moves focus to the quantity. Enter moves to the
 * price only after a count was typed, and Enter in the price or "Vpiši" writes the entry and
 * refills the list. Any close passes through done, which saves pending entries and asks before
 * leaving unsaved ones behind.
 */
#include "pos/TfrmPosInventory.h"

#include "documents/TDocument.h"
#include "log/Log.h"
#include "pos/ISalePrompts.h"
#include "pos/TDecimalText.h"
#include "pos/TNumberField.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchKeypad.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"
#include "sale/TInventoryCount.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vesk {
namespace {

// Must stay 4: WriteEntry divides the raw quantity by 10000.0 to get the count.
constexpr int kQuantityDecimals = 4;
constexpr int kPriceDecimals = 4;

// CodeEdited compares against this caption to tell whether a product is shown.
QString DesignedName() {
    return QStringLiteral("ARTIKEL");
}

QString NumberText(std::int64_t value, int decimals) {
    return QString::fromStdString(TDecimalText::Format(value, decimals));
}

} // namespace

TfrmPosInventory::TfrmPosInventory(QWidget* owner, TDocument& document,
                                   IInventoryServices& services, ISalePrompts* prompts)
    : TfrmPosTemplate(owner, Tr("Inventurni popis"), QStringLiteral("frmPosInventory"))
    , count_(std::make_unique<TInventoryCount>(document, services))
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get())
    , code_(new QLineEdit(this))
    , name_(new QLabel(DesignedName(), this))
    , quantity_(new TNumberField(this))
    , price_(new TNumberField(this))
    , list_(new QTableWidget(0, 8, this))
    , keypad_(new TTouchKeypad(false, this)) {
    QFont large = font();
    large.setPointSize(18);
    auto* columns = new QHBoxLayout;

    auto* entry = new QVBoxLayout;
    auto* fields = new QGridLayout;
    const auto caption = [this, &large](const QString& text) {
        auto* label = new QLabel(text, this);
        label->setFont(large);
        return label;
    };
    code_->setObjectName(QStringLiteral("edtEAN"));
    code_->setFont(large);
    name_->setObjectName(QStringLiteral("lblName"));
    name_->setFont(large);
    name_->setWordWrap(true);
    quantity_->setObjectName(QStringLiteral("edtPopis"));
    price_->setObjectName(QStringLiteral("edtCena"));
    fields->addWidget(caption(Tr("EAN")), 0, 0);
    fields->addWidget(code_, 0, 1);
    fields->addWidget(name_, 1, 0, 1, 2);
    fields->addWidget(caption(Tr("Popis")), 2, 0);
    fields->addWidget(quantity_, 2, 1);
    fields->addWidget(caption(Tr("Cena")), 3, 0);
    fields->addWidget(price_, 3, 1);
    entry->addLayout(fields);
    entry->addWidget(keypad_, 1);

    auto* tiles = new QHBoxLayout;
    auto* write = MakeTile(Tr("Vpiši"), TThemeManager::kMarkerOk, this);
    write->setObjectName(QStringLiteral("btnVpisi"));
    auto* close = MakeTile(Tr("Zapri"), TThemeManager::kMarkerClose, this);
    close->setObjectName(QStringLiteral("btnZapri"));
    tiles->addWidget(write);
    tiles->addWidget(close);
    entry->addLayout(tiles);
    columns->addLayout(entry, 2);

    list_->setObjectName(QStringLiteral("grdItems"));
    // The columns IDX, PRODUCT_ID, PARTNER_PROD_ID, EAN, NAME, PRICE_PURCHASE_NOTAX_REBATECOST,
    // QTY and EM of the items, under captions an operator reads.
    list_->setHorizontalHeaderLabels({Tr("Zap."), Tr("Šifra"), Tr("Šifra dob."), Tr("EAN"),
                                      Tr("Naziv"), Tr("Cena"), Tr("Popis"), Tr("EM")});
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setFocusPolicy(Qt::NoFocus);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Column 4 is "Naziv"; the name takes the spare width.
    list_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    columns->addWidget(list_, 3);
    Body()->addLayout(columns, 1);

    connect(code_, &QLineEdit::textChanged, this, &TfrmPosInventory::CodeEdited);
    // textEdited fires only on the operator's own edits, not on SetValue, so the flag records a
    // count typed by hand; keypad digits set it separately.
    connect(quantity_, &QLineEdit::textEdited, this, [this] { quantityTyped_ = true; });
    connect(keypad_, &TTouchKeypad::Tapped, this, &TfrmPosInventory::KeypadTapped);
    connect(write, &TTouchTile::clicked, this, &TfrmPosInventory::WriteEntry);
    connect(close, &TTouchTile::clicked, this, &QDialog::accept);

    FillList();
    code_->setFocus();
    resize(1180, 760);
}

TfrmPosInventory::~TfrmPosInventory() = default;

// This runs on every change, keypad digits included. When a product is found, the quantity is
// selected so a typed count replaces the shown one.
void TfrmPosInventory::CodeEdited(const QString& text) {
    const auto lookup = count_->SetCode(text.toStdString());
    if (lookup == TInventoryCount::TLookup::Found) {
        ShowProduct();
        quantity_->setFocus();
        quantity_->selectAll();
    } else if (!name_->text().isEmpty() && name_->text() != DesignedName()) {
        // The shown product is no longer the one the code names.
        name_->setText(DesignedName());
        quantity_->clear();
        price_->clear();
    }
}

void TfrmPosInventory::ShowProduct() {
    const auto& product = count_->KeptProduct();
    if (!product) {
        return;
    }
    name_->setText(QString::fromStdString(product->Name));
    // The count's double is turned into a raw four-decimal value, and quantityTyped_ is reset, so
    // a following scanner Enter does not move on.
    quantity_->SetValue(TDecimalText::FromDouble(count_->ShownQuantity()), kQuantityDecimals);
    quantityTyped_ = false;
    price_->SetValue(count_->ShownPrice().Raw(), kPriceDecimals);
}

void TfrmPosInventory::KeypadTapped(const QString& caption) {
    // "C" and "," are part of the keypad's design but do nothing here.
    if (caption.size() != 1 || !caption.at(0).isDigit()) {
        return;
    }
    // A digit is applied only when one of the three entry fields has focus.
    auto* field = qobject_cast<QLineEdit*>(focusWidget());
    if (field != code_ && field != quantity_ && field != price_) {
        return;
    }
    field->setText(field->text() + caption);
    // setText does not emit textEdited, so a keypad digit in the quantity sets the flag here.
    quantityTyped_ = quantityTyped_ || field == quantity_;
    field->setCursorPosition(static_cast<int>(field->text().size()));
}

void TfrmPosInventory::WriteEntry() {
    // A raw quantity of 25000 gives a count of 2.5; the price's raw value goes straight into
    // Money.
    const auto outcome = count_->Write(static_cast<double>(quantity_->Value()) / 10000.0,
                                       Money::FromRaw(price_->Value()));
    // Only a written entry refreshes the list and selects its row. An unsaved but written entry
    // keeps the list and only warns.
    if (outcome.Result == TInventoryCount::TWriteResult::Written) {
        FillList();
        list_->selectRow(static_cast<int>(outcome.Row));
        if (!outcome.Saved) {
            prompts_->Message(this, Tr("Popisa ni bilo mogoče shraniti. Vpis je zapisan na "
                                       "blagajni in bo shranjen ob naslednjem vpisu ali ob "
                                       "zapiranju."));
        }
    }
    // Focus returns to the code with its text selected, so the next scan replaces it whatever the
    // outcome.
    code_->setFocus();
    code_->selectAll();
}

// Rebuilds every row from the count; rows marked Changed are bold in all 8 cells.
void TfrmPosInventory::FillList() {
    const auto rows = count_->Rows();
    list_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const auto& line = rows[static_cast<std::size_t>(row)];
        const QString cells[] = {
            QString::number(line.Index),
            QString::number(line.ProductId),
            QString::fromStdString(line.PartnerProdId),
            QString::fromStdString(line.EAN),
            QString::fromStdString(line.Name),
            NumberText(line.PricePurchaseNoTaxRebateCost.Raw(), kPriceDecimals),
            NumberText(TDecimalText::FromDouble(line.Qty), kQuantityDecimals),
            QString::fromStdString(line.EM),
        };
        for (int column = 0; column < 8; ++column) {
            auto* cell = new QTableWidgetItem(cells[column]);
            if (line.Changed) {
                QFont bold = cell->font();
                bold.setBold(true);
                cell->setFont(bold);
            }
            list_->setItem(row, column, cell);
        }
    }
}

// Enter and Escape are always consumed, even when Enter does nothing, as in the code field. Other
// keys go on to the default handling.
bool TfrmPosInventory::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A scanner's Enter after the code finds the focus already on "Popis": it moves on
        // only once a count was typed there, and only the price field books the entry, so
        // a scan alone never does.
        if (focusWidget() == quantity_ && quantityTyped_) {
            price_->setFocus();
            price_->selectAll();
        } else if (focusWidget() == price_) {
            WriteEntry();
        }
        return true;
    // accept goes through done, so Escape also triggers the final save.
    case Qt::Key_Escape:
        accept();
        return true;
    default:
        return false;
    }
}

// Every close passes here: "Zapri", Escape and any other accept or reject.
void TfrmPosInventory::done(int result) {
    // Entries whose save failed are stored now; when that fails again the operator decides
    // whether to leave them behind.
    if (!count_->Save()
        && !prompts_->Confirm(this, Tr("Popisa ni bilo mogoče shraniti. Vseeno zapri?"))) {
        // Returning without calling the base done keeps the dialog open.
        return;
    }
    TfrmPosTemplate::done(result);
}

} // namespace vesk
