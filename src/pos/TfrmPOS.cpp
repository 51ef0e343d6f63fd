/*
 * Runs the sale screen: the bill list, the input line with its scan and search tiles, the row and
 * document tiles, the total, and an optional product panel in a splitter. TSaleSession holds the
 * document and the sale rules and calls back through ISaleView (this object) for messages, stock
 * and questions. Every change ends in Refresh, which redraws the rows, the total and the source,
 * then recomputes actions_. actions_ enables the tiles, and the handlers check it again before
 * acting. Checkout, order actions and extra screens are attached later through SetCheckout,
 * SetOrderActions and SetScreens; FinishSale does nothing until SetCheckout has run.
 */
#include "pos/TfrmPOS.h"

#include "data/TMoneyFormatter.h"
#include "documents/TDocument.h"
#include "log/Log.h"
#include "pos/TCheckoutDialogPrompts.h"
#include "pos/TPosOrderActions.h"
#include "pos/TRowMarkup.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosButtons.h"
#include "pos/TfrmPosSearchProduct.h"
#include "pos/TfrmPosSelectProduct.h"
#include "pos/TfrmPosSelectProductCat.h"
#include "pos/TfrmTools.h"
#include "pos/Tr.h"
#include "sale/ICheckoutServices.h"
#include "sale/ISaleServices.h"
#include "sale/TListFields.h"
#include "sale/TOrderDesk.h"
#include "sale/TRowTemplate.h"
#include "sale/TSaleCheckout.h"
#include "sale/TSaleLayout.h"

#include <QApplication>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace vesk {
namespace {

// The bill row height in pixels; each row holds a rich-text label that may span several lines.
constexpr int kBillRowHeight = 64;
const QString kEuro = QStringLiteral("€");

// Formats an amount with two decimals in TMoneyFormatter's operator form, followed by a space and
// the euro sign.
QString Eur(Money amount) {
    return QString::fromStdString(TMoneyFormatter::ToOperator(amount, 2)) + QStringLiteral(" ")
           + kEuro;
}

QString Number(double value) {
    return QString::fromStdString(TListFields::Number(value));
}

} // namespace

// Without a prompts object the screen makes and owns a TSaleDialogPrompts; otherwise it uses the
// caller's without owning it. The session gets this screen as its ISaleView.
TfrmPOS::TfrmPOS(QWidget* owner, ISaleServices& services, TSaleSettings settings,
                 TSaleOperator user, ISalePrompts* prompts)
    : TfrmPosTemplate(owner, QString(), QStringLiteral("frmPOS"))
    , services_(services)
    , settings_(std::move(settings))
    , user_(std::move(user))
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get())
    , session_(
          std::make_unique<TSaleSession>(services_, static_cast<ISaleView&>(*this), settings_)) {
    // The widgets must exist before EditDoc, which clears the input, sets tile captions and resets
    // the panel.
    BuildScreen();
    EditDoc();
}

TfrmPOS::~TfrmPOS() = default;

// Each tile is looked up later by its object name (findChild in UpdateActions and EditDoc), so the
// name must match the strings used there.
TTouchTile* TfrmPOS::AddTile(const QString& caption, const char* name, unsigned marker) {
    auto* tile = MakeTile(caption, marker, this);
    tile->setObjectName(QString::fromLatin1(name));
    tile->setMinimumSize(110, 72);
    return tile;
}

// Screen actions form their own row, placed above the bottom tiles. The callback is moved into the
// connection, which keeps it as long as the tile lives.
TTouchTile* TfrmPOS::AddScreenAction(const QString& caption, const char* name,
                                     std::function<void()> run) {
    auto* tile = AddTile(caption, name, TThemeManager::kMarkerButton3);
    tile->setMinimumSize(110, 56);
    screenActions_->addWidget(tile);
    connect(tile, &TTouchTile::clicked, this, [run = std::move(run)] { run(); });
    return tile;
}

void TfrmPOS::FillDocument(const std::function<bool(TDocument&)>& fill) {
    // The rows on the screen go into the document first, so the bill keeps them; a fill that
    // fails leaves the screen's document untouched.
    session_->Document().Recalc();
    // The fill works on a clone, and only a successful fill replaces the session's document.
    auto bill = session_->Document().Document().Clone();
    if (!fill(*bill))
        return;
    session_->SetDocument(std::move(bill));
    ShowDocPartner();
    Refresh();
}

void TfrmPOS::BuildScreen() {
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);

    auto* top = new QHBoxLayout;
    userLabel_ = new QLabel(left);
    userLabel_->setObjectName(QStringLiteral("lblUser"));
    QString caption = QString::fromStdString(settings_.CustomCaption);
    // The custom caption has its line breaks turned into spaces and is joined to the operator's
    // real name. For example, "A\nB" shows as "A B, " followed by the name. An empty caption shows
    // the name alone.
    userLabel_->setText(caption.isEmpty() ? user_.RealName
                                          : caption.replace(QLatin1Char('\n'), QLatin1Char(' '))
                                                + QStringLiteral(", ") + user_.RealName);
    stockLabel_ = new QLabel(left);
    stockLabel_->setObjectName(QStringLiteral("lblStock"));
    stockLabel_->hide();
    clock_ = new QLabel(left);
    clock_->setObjectName(QStringLiteral("lblDateTime"));
    sourceLabel_ = new QLabel(left);
    sourceLabel_->setObjectName(QStringLiteral("lblSource"));
    QFont sourceFont = sourceLabel_->font();
    sourceFont.setBold(true);
    sourceFont.setPointSize(sourceFont.pointSize() + 4);
    sourceLabel_->setFont(sourceFont);
    sourceLabel_->hide();
    top->addWidget(userLabel_, 1);
    top->addWidget(sourceLabel_);
    top->addWidget(stockLabel_);
    top->addWidget(clock_);
    AddStatusTiles(top);
    leftLayout->addLayout(top);

    bill_ = new QTableWidget(0, 2, left);
    bill_->setObjectName(QStringLiteral("grdBill"));
    bill_->horizontalHeader()->hide();
    bill_->verticalHeader()->hide();
    // Column 0 stretches for the row text; column 1 is a fixed 56 px cell holding the remove mark.
    bill_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    bill_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    bill_->setColumnWidth(1, 56);
    bill_->verticalHeader()->setDefaultSectionSize(kBillRowHeight);
    bill_->setSelectionBehavior(QAbstractItemView::SelectRows);
    bill_->setSelectionMode(QAbstractItemView::SingleSelection);
    bill_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list never takes focus, so scanner input keeps going to the input line after a tap on
    // the bill.
    bill_->setFocusPolicy(Qt::NoFocus);
    connect(bill_, &QTableWidget::cellClicked, this, &TfrmPOS::BillCellClicked);
    connect(bill_, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
        if (column == 0) {
            ChangeQuantity();
        }
    });
    leftLayout->addWidget(bill_, 1);

    auto* inputRow = new QHBoxLayout;
    input_ = new QLineEdit(left);
    input_->setObjectName(QStringLiteral("edtInput"));
    QFont inputFont = input_->font();
    inputFont.setPointSize(18);
    input_->setFont(inputFont);
    input_->setMinimumHeight(48);
    connect(input_, &QLineEdit::textChanged, this, &TfrmPOS::InputChanged);
    auto* clear = AddTile(QStringLiteral("X"), "btnClear", TThemeManager::kMarkerButton3);
    auto* ean = AddTile(QStringLiteral("EAN"), "btnEan", TThemeManager::kMarkerButton3);
    auto* search = AddTile(Tr("Išči"), "btnSearch", TThemeManager::kMarkerButton3);
    for (TTouchTile* tile : {clear, ean, search}) {
        tile->setMinimumSize(72, 48);
    }
    inputRow->addWidget(input_, 1);
    inputRow->addWidget(clear);
    inputRow->addWidget(ean);
    inputRow->addWidget(search);
    leftLayout->addLayout(inputRow);
    connect(clear, &TTouchTile::clicked, this, [this] {
        input_->clear();
        input_->setFocus();
    });
    connect(ean, &TTouchTile::clicked, this, [this] { AddFromInput(); });
    connect(search, &TTouchTile::clicked, this, [this] { SearchProducts(); });

    auto* rowTiles = new QGridLayout;
    // The lambda captures the local layout by reference, which is safe because it is only called
    // inside BuildScreen. Each tile runs a member function through a pointer to member.
    const auto rowTile = [&](const char* text, const char* name, int row, int column,
                             unsigned marker, void (TfrmPOS::*action)()) {
        auto* tile = AddTile(Tr(text), name, marker);
        rowTiles->addWidget(tile, row, column);
        connect(tile, &TTouchTile::clicked, this, [this, action] { (this->*action)(); });
        return tile;
    };
    rowTile("Količina", "btnQty", 0, 0, TThemeManager::kMarkerButton, &TfrmPOS::ChangeQuantity);
    rowTile("Cena v EUR", "btnPrice", 0, 1, TThemeManager::kMarkerButton,
            &TfrmPOS::ChangeLineAmount);
    rowTile("Popust EUR", "btnDiscountEur", 0, 2, TThemeManager::kMarkerButton,
            &TfrmPOS::DiscountAmount);
    rowTile("Popust %", "btnDiscountPercent", 0, 3, TThemeManager::kMarkerButton,
            &TfrmPOS::DiscountPercent);
    rowTile("Briši", "btnDelete", 1, 0, TThemeManager::kMarkerClose, &TfrmPOS::DeleteCurrentRow);
    rowTile("Dodaj artikel", "btnAddItem", 1, 1, TThemeManager::kMarkerButton4,
            &TfrmPOS::AddFromInput);
    rowTile("Ločilna črta", "btnDivider", 1, 2, TThemeManager::kMarkerButton, &TfrmPOS::AddDivider);
    // Both document discount tiles start as "Skupni"; EditDoc gives them their full two-line
    // captions.
    rowTile("Skupni", "btnTotalDiscountPercent", 1, 3, TThemeManager::kMarkerButton2,
            &TfrmPOS::DocumentDiscountPercent);
    rowTile("Skupni", "btnTotalDiscountEur", 1, 4, TThemeManager::kMarkerButton2,
            &TfrmPOS::DocumentDiscountAmount);
    leftLayout->addLayout(rowTiles);
    screenActions_ = new QHBoxLayout;
    leftLayout->addLayout(screenActions_);

    auto* bottom = new QHBoxLayout;
    auto* logOff = AddTile(Tr("Odjava"), "btnLogOff", TThemeManager::kMarkerButton3);
    auto* discard = AddTile(Tr("Opusti dok."), "btnDiscard", TThemeManager::kMarkerClose);
    auto* save = AddTile(Tr("Shrani dok."), "btnSave", TThemeManager::kMarkerOk);
    connect(logOff, &TTouchTile::clicked, this, &TfrmPOS::LogOff);
    connect(discard, &TTouchTile::clicked, this, [this] { (void)DiscardDocument(); });
    // The save tile checks actions_.Save again at click time, like F12, so a tile enabled by a
    // stale state cannot save.
    connect(save, &TTouchTile::clicked, this, [this] {
        if (actions_.Save)
            (void)FinishSale();
    });
    auto* totalBox = new QVBoxLayout;
    auto* totalCaption = new QLabel(Tr("Skupaj z DDV"), this);
    totalCaption->setObjectName(QStringLiteral("lblTotalCaption"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("lblTotal"));
    QFont totalFont = total_->font();
    totalFont.setPointSize(28);
    totalFont.setBold(true);
    total_->setFont(totalFont);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    totalBox->addWidget(totalCaption);
    totalBox->addWidget(total_);
    auto* changeRow = new QHBoxLayout;
    changeCaption_ = new QLabel(Tr("Vračilo"), this);
    changeCaption_->setObjectName(QStringLiteral("lblChangeCaption"));
    change_ = new QLabel(this);
    change_->setObjectName(QStringLiteral("lblChange"));
    QFont changeFont = change_->font();
    changeFont.setPointSize(18);
    changeFont.setBold(true);
    change_->setFont(changeFont);
    change_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    changeRow->addWidget(changeCaption_);
    changeRow->addWidget(change_, 1);
    totalBox->addLayout(changeRow);
    fiscalWarning_ = new QLabel(Tr("Pozor! Račun ni bil potrjen na FURS!"), this);
    fiscalWarning_->setObjectName(QStringLiteral("lblFiscalWarning"));
    fiscalWarning_->setStyleSheet(
        QStringLiteral("background: #c00000; color: white; font-weight: bold; padding: 6px;"));
    totalBox->addWidget(fiscalWarning_);
    // The fiscal warning starts hidden. After a save, ShowAfterSave shows it, and the 30 s timer
    // below clears it together with the change amount.
    ShowAfterSave(false);
    changeCaption_->hide();
    change_->hide();
    afterSaveTimer_ = new QTimer(this);
    afterSaveTimer_->setSingleShot(true);
    afterSaveTimer_->setInterval(30000);
    connect(afterSaveTimer_, &QTimer::timeout, this, [this] {
        changeCaption_->hide();
        change_->hide();
        change_->clear();
        fiscalWarning_->hide();
    });
    bottom->addWidget(logOff);
    tillCloseTile_ = AddTile(Tr("Blagajna"), "btnTillClose", TThemeManager::kMarkerButton3);
    // The till-close tile stays hidden until UpdateActions finds a till-close screen to open.
    tillCloseTile_->hide();
    connect(tillCloseTile_, &TTouchTile::clicked, this, &TfrmPOS::OpenTillClose);
    bottom->addWidget(tillCloseTile_);
    bottom->addWidget(discard);
    bottom->addWidget(save);
    bottom->addLayout(totalBox, 1);
    leftLayout->addLayout(bottom);

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->addWidget(left);
    splitter_->setChildrenCollapsible(false);
    connect(splitter_, &QSplitter::splitterMoved, this, &TfrmPOS::PanelMoved);
    BuildButtonsPanel();
    Body()->addWidget(splitter_, 1);

    stockTimer_ = new QTimer(this);
    stockTimer_->setSingleShot(true);
    stockTimer_->setInterval(15000);
    // The stock line disappears 15 s after ShowStock last started the timer.
    connect(stockTimer_, &QTimer::timeout, stockLabel_, &QLabel::hide);
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(1000);
    // The clock is written on the first tick, so it stays empty for the first second after the
    // screen is built.
    connect(clockTimer_, &QTimer::timeout, this, [this] {
        clock_->setText(QDateTime::currentDateTime().toString(QStringLiteral("d.M.yyyy H:mm:ss")));
    });
    clockTimer_->start();
}

void TfrmPOS::EditDoc() {
    // A failure is logged by the session; the screen keeps the document it had.
    (void)session_->NewDocument();
    input_->clear();
    if (auto* tile = findChild<TTouchTile*>(QStringLiteral("btnTotalDiscountPercent"))) {
        tile->setText(Tr("Skupni") + QStringLiteral("\n") + Tr("pop. %"));
    }
    if (auto* tile = findChild<TTouchTile*>(QStringLiteral("btnTotalDiscountEur"))) {
        tile->setText(Tr("Skupni") + QStringLiteral("\n") + Tr("pop. EUR"));
    }
    if (panel_) {
        // The product panel shows only stocked products unless the new document ignores stock.
        panel_->SetStockOnly(!session_->Document().IgnoreStock());
        panel_->Reset();
    }
    Refresh();
}

int TfrmPOS::Decimals() const {
    // The absolute value turns a negative precision into a decimal count, so -2 and 2 both give 2.
    return std::abs(session_->Document().Precision());
}

bool TfrmPOS::CanAddDiscount() const {
    return settings_.AllowDiscounts || user_.IsPowerUser || user_.IsAdministrator;
}

QString TfrmPOS::TotalText() const {
    return total_->text();
}

QString TfrmPOS::SourceText() const {
    // isVisibleTo(this) reads the label's own visibility even before the screen is shown. A hidden
    // label gives an empty string, not stale text.
    return sourceLabel_->isVisibleTo(this) ? sourceLabel_->text() : QString();
}

QString TfrmPOS::ChangeText() const {
    return change_->isVisibleTo(this) ? change_->text() : QString();
}

bool TfrmPOS::FiscalWarningShown() const {
    return fiscalWarning_->isVisibleTo(this);
}

void TfrmPOS::SetCheckout(ICheckoutServices& services, TCheckoutSettings settings,
                          ICheckoutPrompts* prompts) {
    checkout_ = &services;
    checkoutSettings_ = std::move(settings);
    // A caller's prompts replace any the screen owned. Otherwise TCheckoutDialogPrompts is built
    // on the sale prompts, and its lambdas read checkout_ when they are called. The order desk is
    // rebuilt on each call so it always uses the current services, prompts and settings.
    if (prompts) {
        ownCheckoutPrompts_.reset();
        checkoutPrompts_ = prompts;
    } else {
        // The billing-partner list offers the partners of the bill's partner type.
        ownCheckoutPrompts_ = std::make_unique<TCheckoutDialogPrompts>(
            this, *prompts_,
            [this](const std::string& group) { return checkout_->BillingPartners(group); },
            [this](const std::string& change) { ShowChange(QString::fromStdString(change)); });
        checkoutPrompts_ = ownCheckoutPrompts_.get();
    }
    ownOrderDesk_ = std::make_unique<TOrderDesk>(*checkout_, *checkoutPrompts_, checkoutSettings_);
    orderDesk_ = ownOrderDesk_.get();
}

void TfrmPOS::ShowChange(const QString& change) {
    // Each new change amount restarts the 30 s timer, so it stays in view for the full period.
    change_->setText(change);
    changeCaption_->show();
    change_->show();
    afterSaveTimer_->start();
}

void TfrmPOS::ShowAfterSave(bool fiscalWarning) {
    fiscalWarning_->setVisible(fiscalWarning);
    // The timer starts only with a warning. Hiding the warning leaves a shown change amount and
    // its timer alone.
    if (fiscalWarning)
        afterSaveTimer_->start();
}

namespace {

/// Runs an action when the watched label is tapped.
class TTapFilter : public QObject {
public:
    TTapFilter(QObject* parent, std::function<void()> tapped)
        : QObject(parent)
        , tapped_(std::move(tapped)) {}
    // Acts on button release, then passes the event on unchanged, so the label still gets it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            tapped_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> tapped_;
};

} // namespace

void TfrmPOS::SetOrderActions(TPosOrderActions& actions) {
    orderActions_ = &actions;
    // If the order tiles exist already, a later call only swaps the actions pointer; it adds no
    // second row and does not reconnect tools or recompute tiles.
    if (findChild<TTouchTile*>(QStringLiteral("btnTables")))
        return;
    auto* row = new QHBoxLayout;
    const auto tile = [&](const char* text, const char* name, unsigned marker,
                          std::function<void()> run) {
        auto* added = AddTile(Tr(text), name, marker);
        row->addWidget(added);
        connect(added, &TTouchTile::clicked, this, std::move(run));
    };
    tile("Izberi mizo", "btnTables", TThemeManager::kMarkerButton5,
         [this] { (void)orderActions_->ChooseTable(); });
    tile("Odprta naročila", "btnOrders", TThemeManager::kMarkerButton5,
         [this] { (void)orderActions_->ChooseNamedOrder(); });
    tile("Prenesi na naročilo", "btnMoveToOrder", TThemeManager::kMarkerButton5,
         [this] { (void)orderActions_->MoveToOrder(); });
    // Holding Ctrl while tapping passes true to MakeBill.
    tile("Izdelaj račun", "btnMakeBill", TThemeManager::kMarkerOk, [this] {
        (void)orderActions_->MakeBill(
            QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    });
    tile("Delno plačilo", "btnPayPart", TThemeManager::kMarkerButton4,
         [this] { (void)orderActions_->PayPart(); });
    tile("Popravi račun", "btnEditByNumber", TThemeManager::kMarkerButton2,
         [this] { EditDocumentByNumber(); });
    tile("Popravi zadnji račun", "btnEditLast", TThemeManager::kMarkerButton2,
         [this] { EditLastDocument(); });
    // The left column's last layout is the bottom row, so the order tiles go between the screen
    // actions and the bottom row.
    if (auto* left = qobject_cast<QVBoxLayout*>(splitter_->widget(0)->layout()))
        left->insertLayout(left->count() - 1, row);
    // Tapping the total opens the issued documents, but only while actions_ allows the document
    // list.
    total_->installEventFilter(new TTapFilter(this, [this] {
        if (actions_.DocumentList)
            (void)orderActions_->ShowIssuedDocuments();
    }));
    ConnectTools();
    UpdateActions();
}

void TfrmPOS::ShowWorkingDocument(std::unique_ptr<TDocument> document) {
    session_->SetDocument(std::move(document));
    input_->clear();
    ShowDocPartner();
    Refresh();
}

int TfrmPOS::FinishSale() {
    // With no checkout services or an empty bill, nothing is saved and 0 is returned.
    if (!checkout_ || !session_->Document().HasLines())
        return 0;
    TSaleCheckout checkout(*checkout_, *checkoutPrompts_, checkoutSettings_);
    TDocument& document = session_->Document().Document();
    checkout.StampNewOrderItems(document);
    // The total is read before saving, because EditDoc below replaces the document and lastTotal_
    // must still show this sale's amount.
    const QString total = Eur(session_->Document().Totals().Total);
    // A document of the order type goes to the order desk; any other goes through the full
    // checkout.
    const bool onOrder = orderDesk_ && checkoutSettings_.OrderDocTypeId > 0
                         && document.DocTypeId() == checkoutSettings_.OrderDocTypeId;
    const TCheckoutResult result =
        onOrder ? orderDesk_->SaveOrder(document) : checkout.Finish(document, true);
    // A cancelled checkout keeps the document on screen as it was and returns focus to the input.
    if (result.Cancelled) {
        input_->setFocus();
        return 0;
    }
    // Messages are translated one by one and joined with line breaks; an empty list shows nothing.
    const auto show = [this](const std::vector<std::string>& texts) {
        QString joined;
        for (const auto& text : texts)
            joined += (joined.isEmpty() ? QString() : QStringLiteral("\n")) + Tr(text.c_str());
        if (!joined.isEmpty())
            prompts_->Message(this, joined);
    };
    // A failed save shows its errors and keeps the document for another try.
    if (!result.Saved()) {
        show(result.Errors);
        Refresh();
        return 0;
    }
    show(result.Warnings);
    ShowAfterSave(result.FiscalWarning);
    LogMessage(TLogLevel::Info, "Preparing blank document");
    if (orderActions_)
        orderActions_->ClearSource();
    EditDoc();
    lastTotal_ = total;
    Refresh();
    const int saved = result.Uniq;
    // After an order save the screen may log off. After a bill, BillIssued records its number and
    // may log off.
    if (onOrder) {
        if (settings_.LogoutOnOrder)
            LogOff();
    } else {
        BillIssued(saved);
    }
    return saved;
}

void TfrmPOS::BillIssued(int uniq, bool leftScreen) {
    // A uniq of 0 or less keeps the previous last document, so "Popravi zadnji račun" still has a
    // target.
    if (uniq > 0)
        lastDocUniq_ = uniq;
    UpdateActions();
    // Logging off is considered only when leftScreen is set, and TSaleLayout::LogOffAfterSave
    // decides it from the logout settings.
    if (leftScreen
        && TSaleLayout::LogOffAfterSave(false, settings_.LogoutOnBill, settings_.LogoutOnOrder))
        LogOff();
}

bool TfrmPOS::DiscardDocument() {
    // Discarding needs both the right in actions_ and the operator's confirmation. The return
    // value tells whether the document was dropped.
    if (!actions_.Discard)
        return false;
    if (!prompts_->Confirm(this, Tr("Dokument se bo zaprl, spremembe se ne bodo shranile.\n\r\n\r"
                                    "Želiš nadaljevati in zapreti dokument?")))
        return false;
    if (orderActions_)
        orderActions_->ClearSource();
    EditDoc();
    return true;
}

void TfrmPOS::EditDocumentByNumber() {
    if (orderActions_ && actions_.EditByNumber)
        (void)orderActions_->EditByNumber();
}

void TfrmPOS::EditLastDocument() {
    if (orderActions_ && actions_.EditLast)
        (void)orderActions_->EditLast(lastDocUniq_);
}

// Tools are connected again because new screens may make more pop-up tiles runnable.
void TfrmPOS::SetScreens(TSaleScreens screens) {
    screens_ = std::move(screens);
    ConnectTools();
}

void TfrmPOS::ConnectTools() {
    // Each tile of the pop-up is connected once what it runs is there; TfrmTools keeps the
    // others disabled.
    const auto once = Qt::UniqueConnection;
    if (orderActions_) {
        connect(tools_, &TfrmTools::Storno, this, &TfrmPOS::ToolsStorno, once);
        connect(tools_, &TfrmTools::Reprint, this, &TfrmPOS::ToolsReprint, once);
        connect(tools_, &TfrmTools::IssuedDocuments, this, &TfrmPOS::ToolsIssuedDocuments, once);
    }
    if (tillClose_)
        connect(tools_, &TfrmTools::DailyClose, this, &TfrmPOS::OpenTillClose, once);
    if (screens_.Settings)
        connect(tools_, &TfrmTools::EditSettings, this, &TfrmPOS::ToolsSettings, once);
    if (screens_.EditTheme)
        connect(tools_, &TfrmTools::EditTheme, this, &TfrmPOS::ToolsEditTheme, once);
}

void TfrmPOS::ToolsStorno() {
    if (orderActions_ && actions_.Storno)
        (void)orderActions_->StornoByNumber();
}

void TfrmPOS::ToolsReprint() {
    if (orderActions_ && actions_.Reprint)
        (void)orderActions_->ReprintByNumber(
            QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
}

void TfrmPOS::ToolsIssuedDocuments() {
    if (orderActions_)
        (void)orderActions_->ShowIssuedDocuments();
}

void TfrmPOS::ToolsSettings() {
    if (!screens_.Settings)
        return;
    screens_.Settings();
    // The settings may have changed the window mode and the products shown.
    if (panel_)
        panel_->Reset();
    Refresh();
}

void TfrmPOS::ToolsEditTheme() {
    // The theme is reapplied only when the editor reports a change.
    if (screens_.EditTheme && actions_.EditTheme && screens_.EditTheme())
        ReAppyTheme();
}

void TfrmPOS::ReAppyTheme() {
    ApplyTheme();
    if (tools_)
        tools_->update();
    // The tax toggle is set again from whether blinkTimer_ is running.
    ToggleTax(blinkTimer_->isActive());
}

void TfrmPOS::BuildButtonsPanel() {
    // Any old panel is deleted first. panelSized_ is cleared so the stored size is applied to the
    // new panel. The splitter orientation follows the docking side even when no panel is built.
    delete panel_;
    panel_ = nullptr;
    panelSized_ = false;
    const bool below = TSaleLayout::DockedBottom(settings_.DirectSearchAlign);
    splitter_->setOrientation(below ? Qt::Vertical : Qt::Horizontal);
    if (!settings_.DirectSearch)
        return;
    panel_ = new TfrmPosButtons(splitter_, services_, 0);
    panel_->SetSearchCategories(settings_.SearchCategory);
    panel_->SetItemDividerId(settings_.ItemDividerId);
    panel_->SetOrderByName(settings_.SortProductsByName);
    const QSize tile = PanelTileSize();
    panel_->SetTileSize(tile);
    panel_->SetDockedBottom(below);
    // One column or row at least; the stored size is applied once the screen has its size.
    if (below) {
        panel_->setMinimumHeight(TSaleLayout::PanelExtent(1, tile.height(), true));
    } else {
        panel_->setMinimumWidth(TSaleLayout::PanelExtent(1, tile.width(), false));
    }
    splitter_->addWidget(panel_);
    // The bill side gets 3 parts and the panel 2 parts of any extra space when the splitter grows.
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 2);
    connect(panel_, &TfrmPosButtons::ProductTapped, this, &TfrmPOS::AddItemToDocument);
}

void TfrmPOS::SetButtonsPanel(bool directSearch, int align, int size, bool searchCategory) {
    // Unchanged settings keep the panel where the operator browsed to.
    if (directSearch == settings_.DirectSearch && searchCategory == settings_.SearchCategory
        && TSaleLayout::DockedBottom(align)
               == TSaleLayout::DockedBottom(settings_.DirectSearchAlign)
        && std::max(1, size) == settings_.DirectSearchSize)
        return;
    settings_.DirectSearch = directSearch;
    settings_.DirectSearchAlign = align;
    settings_.DirectSearchSize = std::max(1, size);
    settings_.SearchCategory = searchCategory;
    BuildButtonsPanel();
    if (!panel_)
        return;
    panel_->SetStockOnly(!session_->Document().IgnoreStock());
    // A screen not yet shown is sized later by showEvent, once the splitter has its real size.
    if (isVisible())
        SizeButtonsPanel();
}

void TfrmPOS::SizeButtonsPanel() {
    // The stored size is applied once per built panel; after that the operator's dragging is left
    // alone.
    if (!panel_ || panelSized_)
        return;
    panelSized_ = true;
    const int panel = PanelExtent();
    const int whole =
        splitter_->orientation() == Qt::Vertical ? splitter_->height() : splitter_->width();
    // For example, with a splitter 1280 px wide and a panel extent of 500, the sizes are {780,
    // 500}. The bill side never goes below 1 px.
    splitter_->setSizes({std::max(1, whole - panel), panel});
}

QSize TfrmPOS::PanelTileSize() const {
    // Non-positive custom sizes fall back to 112×72 px tiles.
    return {settings_.CustomButtonWidth > 0 ? settings_.CustomButtonWidth : 112,
            settings_.CustomButtonHeight > 0 ? settings_.CustomButtonHeight : 72};
}

int TfrmPOS::PanelExtent() const {
    const QSize tile = PanelTileSize();
    return panel_->DockedBottom()
               ? TSaleLayout::PanelExtent(settings_.DirectSearchSize, tile.height(), true)
               : TSaleLayout::PanelExtent(settings_.DirectSearchSize, tile.width(), false);
}

void TfrmPOS::PanelMoved() {
    if (!panel_)
        return;
    const QSize tile = PanelTileSize();
    // The dragged pixel size is turned back into a count of tile columns or rows.
    const int size = panel_->DockedBottom()
                         ? TSaleLayout::DirectSearchSize(panel_->height(), tile.height(), true)
                         : TSaleLayout::DirectSearchSize(panel_->width(), tile.width(), false);
    // Drags that keep the same count write nothing. A failed store is only logged; the new count
    // stays in settings_ for this session.
    if (size == settings_.DirectSearchSize)
        return;
    settings_.DirectSearchSize = size;
    if (!services_.StoreDirectSearchSize(size))
        LogMessage(TLogLevel::Warning, "(DirectSearchSize) The panel size could not be stored");
}

std::optional<std::size_t> TfrmPOS::CurrentRow() const {
    return session_->CurrentRow();
}

void TfrmPOS::Refresh() {
    RefreshRows();
    // The total of the sale just saved stays in view until the next sale is rung up.
    if (session_->Document().HasLines())
        lastTotal_.clear();
    // With no saved total held, the label shows the live total of the document on screen.
    total_->setText(lastTotal_.isEmpty() ? Eur(session_->Document().Totals().Total) : lastTotal_);
    // The table or order on the screen, in view while it is worked on.
    const QString source =
        orderActions_ ? QString::fromStdString(orderActions_->SourceCaption()) : QString();
    sourceLabel_->setText(source);
    sourceLabel_->setVisible(!source.isEmpty());
    UpdateActions();
    // Focus returns to the input after every change so a scanner can keep typing into it.
    input_->setFocus();
}

void TfrmPOS::RefreshRows() {
    // While the rows are rebuilt, BillCellClicked ignores clicks, so the selection changes made
    // here cannot act on a row.
    refreshing_ = true;
    const auto& lines = session_->Document().Lines();
    const std::string rowTemplate = settings_.BillTemplate.empty()
                                        ? TRowTemplate::DefaultBillTemplate()
                                        : settings_.BillTemplate;
    bill_->setRowCount(static_cast<int>(lines.size()));
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const TSaleLine& line = lines[row];
        // Row labels are reused across refreshes and only created for new rows. setRowCount has
        // already removed the rows past the end.
        auto* label = qobject_cast<QLabel*>(bill_->cellWidget(static_cast<int>(row), 0));
        if (!label) {
            label = new QLabel(bill_);
            label->setTextFormat(Qt::RichText);
            label->setContentsMargins(6, 2, 6, 2);
            // Taps go through to the list, which chooses the row.
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            bill_->setCellWidget(static_cast<int>(row), 0, label);
        }
        // The row template's fields are filled from the line through TListFields::BillField, then
        // converted to rich text.
        label->setText(
            TRowMarkup::ToRichText(TRowTemplate::Fill(rowTemplate, [&line](std::string_view field) {
                return TListFields::BillField(line, field);
            })));
        auto* remove = bill_->item(static_cast<int>(row), 1);
        if (!remove) {
            remove = new QTableWidgetItem(QStringLiteral("✕"));
            remove->setTextAlignment(Qt::AlignCenter);
            bill_->setItem(static_cast<int>(row), 1, remove);
        }
    }
    // The list selection follows the session's current row, and is cleared when there is none.
    if (const auto current = CurrentRow()) {
        bill_->selectRow(static_cast<int>(*current));
    } else {
        bill_->clearSelection();
    }
    refreshing_ = false;
}

void TfrmPOS::UpdateActions() {
    const auto current = CurrentRow();
    // The current line, if any, is passed in so the rules can treat rows not yet sent differently.
    const TSaleLine* line = current ? session_->Document().Line(*current) : nullptr;
    TSaleActionInputs inputs;
    inputs.HasRows = session_->Document().HasLines();
    inputs.IsOrder = settings_.OrderDocTypeId > 0
                     && session_->Document().Document().DocTypeId() == settings_.OrderDocTypeId;
    inputs.IsPowerUser = user_.IsPowerUser || user_.IsAdministrator;
    inputs.CanEdit = !session_->Document().NoEdit();
    inputs.AllowDiscounts = settings_.AllowDiscounts;
    inputs.HasDivider = settings_.ItemDividerId > 0;
    inputs.NoStorno = settings_.NoStorno;
    inputs.NoReprint = settings_.NoReprint;
    inputs.HidePosStatus = settings_.HidePosStatus;
    inputs.ShowMoveToOrder = settings_.ShowMoveToOrder;
    inputs.CreateCustomDoc = settings_.CreateCustomDoc;
    inputs.CurrentRowIsNew = line && line->IsNew;
    inputs.HasLastDocument = lastDocUniq_ > 0;
    // On a table's or a named order only the rows not yet sent may go without the right.
    inputs.WorkingOnOrder = inputs.IsOrder;
    actions_ = TSaleActions::Compute(inputs);
    // Tiles not present, such as the order tiles before SetOrderActions, are skipped.
    const auto enable = [this](const char* name, bool enabled, bool visible = true) {
        if (auto* tile = findChild<TTouchTile*>(QString::fromLatin1(name))) {
            tile->setEnabled(enabled);
            tile->setVisible(visible);
        }
    };
    enable("btnQty", actions_.Quantity);
    enable("btnDelete", actions_.DeleteRow);
    // Setting the price of a row is gated by the same right as the discounts.
    enable("btnPrice", actions_.Discounts);
    enable("btnDiscountEur", actions_.Discounts);
    enable("btnDiscountPercent", actions_.Discounts);
    enable("btnTotalDiscountPercent", actions_.Discounts);
    enable("btnTotalDiscountEur", actions_.Discounts);
    enable("btnDivider", actions_.Divider, actions_.DividerVisible);
    enable("btnAddItem", actions_.AddItem);
    enable("btnLogOff", actions_.LogOff);
    enable("btnSave", actions_.Save);
    enable("btnDiscard", actions_.Discard);
    const bool tables = settings_.OrderDocTypeId > 0;
    // With an order type set, "Izberi mizo" is shown unless sources are names, where "Odprta
    // naročila" is shown instead. Both use the ChooseTable right.
    enable("btnTables", actions_.ChooseTable,
           tables && settings_.Sources != TPosSourceMode::psmNames);
    enable("btnOrders", actions_.ChooseTable,
           tables && settings_.Sources == TPosSourceMode::psmNames);
    enable("btnMoveToOrder", actions_.MoveToOrderVisible, actions_.MoveToOrderVisible);
    enable("btnMakeBill", actions_.MakeBill, tables);
    enable("btnPayPart", actions_.PartialPaymentVisible, actions_.PartialPaymentVisible);
    enable("btnEditByNumber", actions_.EditByNumber);
    enable("btnEditLast", actions_.EditLast);
    // "Izberi rezervacijo" stands where the tables would.
    enable("btnReservation", actions_.ChooseTable);
    // The till-close tile is shown only when a till-close screen exists.
    enable("btnTillClose", actions_.DailyClose, tillClose_ != nullptr);
}

void TfrmPOS::InputChanged(const QString& text) {
    // A complete code, such as a scanned one, is added at once without Enter.
    if (session_->IsCompleteCode(text.toStdString())) {
        AddFromInput();
    }
}

void TfrmPOS::AddFromInput() {
    // The input is cleared before the session adds the item, so a message the session shows does
    // not leave the code in the field.
    const std::string text = input_->text().toStdString();
    input_->clear();
    session_->AddFromInput(text);
    Refresh();
}

void TfrmPOS::AddItemToDocument(int productId) {
    session_->AddItemToDocument(productId);
    Refresh();
}

void TfrmPOS::AddDivider() {
    if (!actions_.Divider) {
        return;
    }
    session_->AddDivider();
    Refresh();
}

void TfrmPOS::BillCellClicked(int row, int column) {
    // A negative row comes from a click below the last row and is ignored.
    if (refreshing_ || row < 0) {
        return;
    }
    // Ctrl-click opens the row template editor instead of choosing a row.
    if ((QApplication::keyboardModifiers() & Qt::ControlModifier) != 0) {
        EditBillTemplate();
        return;
    }
    session_->SetCurrentRow(static_cast<std::size_t>(row));
    // A tap on the ✕ column removes the row only when deleting is allowed; otherwise it just
    // chooses the row.
    if (column == 1 && actions_.DeleteRow) {
        DeleteCurrentRow();
        return;
    }
    // If no last product is set, the tapped row's product becomes it.
    if (!session_->LastProduct()) {
        if (const TSaleLine* line = session_->Document().Line(static_cast<std::size_t>(row))) {
            session_->SetLastProduct(services_.ProductById(line->ProductId));
        }
    }
    UpdateActions();
    input_->setFocus();
}

void TfrmPOS::ChangeQuantity() {
    const auto row = CurrentRow();
    const TSaleLine* line = row ? session_->Document().Line(*row) : nullptr;
    if (!line || !actions_.Quantity) {
        return;
    }
    // The prompt gets both units, the factor between them and the current quantity. The session
    // gets the two values returned.
    const auto answer =
        prompts_->Quantity(this, QString::fromStdString(line->EM),
                           QString::fromStdString(line->EM2), Decimals(), line->Factor, line->Qty);
    if (answer) {
        session_->ChangeQuantity(*row, answer->first, answer->second);
    }
    // The screen is refreshed even after a cancelled prompt, which puts focus back on the input.
    Refresh();
}

void TfrmPOS::ChangeLineAmount() {
    const auto row = CurrentRow();
    const TSaleLine* line = row ? session_->Document().Line(*row) : nullptr;
    if (!line || !actions_.Discounts) {
        return;
    }
    if (const auto amount = prompts_->Amount(this, Tr("Za postavko"), Tr("Vpiši znesek"),
                                             Decimals(), kEuro, line->Amount())) {
        (void)session_->LineAmount(*row, *amount);
    }
    Refresh();
}

void TfrmPOS::DiscountPercent() {
    const auto row = CurrentRow();
    const TSaleLine* line = row ? session_->Document().Line(*row) : nullptr;
    if (!line || !actions_.Discounts) {
        return;
    }
    // A catalogue price that rounds to zero at the document's decimals is a free price, and such a
    // line cannot take a discount.
    if (line->CataloguePriceWithTax.Round(Decimals(), RoundingMode::TiesToEven).IsZero()) {
        ShowMessage(TSaleMessage::FreePriceNoDiscount);
        return;
    }
    const auto percent = prompts_->Amount(
        this, Tr("Za postavko"), Tr("Vpiši popust") + QStringLiteral(" (%)"), Decimals(),
        QStringLiteral("%"), Money::FromDouble(line->Discount, RoundingMode::TiesToEven));
    if (percent) {
        (void)session_->DiscountPercent(*row, percent->ToDouble());
    }
    Refresh();
}

void TfrmPOS::DiscountAmount() {
    const auto row = CurrentRow();
    const TSaleLine* line = row ? session_->Document().Line(*row) : nullptr;
    if (!line || !actions_.Discounts) {
        return;
    }
    if (line->CataloguePriceWithTax.Round(Decimals(), RoundingMode::TiesToEven).IsZero()) {
        ShowMessage(TSaleMessage::FreePriceNoDiscount);
        return;
    }
    const auto amount =
        prompts_->Amount(this, Tr("Za postavko"), Tr("Vpiši popust") + QStringLiteral(" (EUR)"),
                         Decimals(), kEuro, session_->Document().DiscountAmount(*row));
    if (amount) {
        (void)session_->DiscountAmount(*row, *amount);
    }
    Refresh();
}

void TfrmPOS::DocumentDiscountPercent() {
    if (!actions_.Discounts) {
        return;
    }
    // Document discounts are entered with 2 decimals whatever the document precision is, starting
    // from the current document discount.
    const auto percent = prompts_->Amount(
        this, Tr("Za dokument"), Tr("Vpiši popust") + QStringLiteral(" (%)"), 2,
        QStringLiteral("%"),
        Money::FromDouble(session_->Document().DocumentDiscount(), RoundingMode::TiesToEven));
    if (percent) {
        session_->DocumentDiscountPercent(percent->ToDouble());
        // The tile caption carries the percent just entered, until EditDoc resets it for the next
        // document.
        if (auto* tile = findChild<TTouchTile*>(QStringLiteral("btnTotalDiscountPercent"))) {
            tile->setText(Tr("Skupni") + QStringLiteral("\n") + Tr("pop. ")
                          + Number(percent->ToDouble()) + QStringLiteral("%"));
        }
    }
    Refresh();
}

void TfrmPOS::DocumentDiscountAmount() {
    if (!actions_.Discounts) {
        return;
    }
    // The amount prompt starts at zero. The tile caption changes only when the session accepts the
    // discount without refusal.
    const auto amount = prompts_->Amount(
        this, Tr("Za dokument"), Tr("Vpiši popust") + QStringLiteral(" (EUR)"), 2, kEuro, Money());
    if (amount && session_->DocumentDiscountAmount(*amount) == TSaleRefusal::None) {
        if (auto* tile = findChild<TTouchTile*>(QStringLiteral("btnTotalDiscountEur"))) {
            tile->setText(Tr("Skupni") + QStringLiteral("\n") + Tr("pop. ")
                          + QString::fromStdString(TMoneyFormatter::ToOperator(*amount, 2))
                          + QStringLiteral(" EUR"));
        }
    }
    Refresh();
}

void TfrmPOS::DeleteCurrentRow() {
    const auto row = CurrentRow();
    if (!row || !actions_.DeleteRow) {
        return;
    }
    session_->DeleteRow(*row);
    Refresh();
}

void TfrmPOS::SearchProducts() {
    int picked = 0;
    // With category search, the category picker is used. Otherwise the choice depends on how many
    // products fit on screen.
    if (settings_.SearchCategory) {
        TfrmPosSelectProductCat select(this, services_, 0, settings_.ProductMultiSelect,
                                       settings_.SortProductsByName);
        // Products picked while the dialog is open are added right away through ProductPicked.
        connect(&select, &TfrmPosSelectProductCat::ProductPicked, this,
                &TfrmPOS::AddItemToDocument);
        if (prompts_->Run(select) == QDialog::Accepted) {
            picked = select.Result();
        }
    } else if (const QRect area = screen() ? screen()->geometry() : QRect(0, 0, 1024, 768);
               services_.ProductCount() > (area.width() / 226) * (area.height() / 144)) {
        TfrmPosSearchProduct search(this, services_, input_->text(), settings_.ProductMultiSelect,
                                    settings_.SearchStockOnly, settings_.SearchTemplate,
                                    user_.IsAdministrator, prompts_);
        connect(&search, &TfrmPosSearchProduct::ProductPicked, this, &TfrmPOS::AddItemToDocument);
        if (prompts_->Run(search) == QDialog::Accepted) {
            picked = search.Result();
        }
        // The search dialog's stock filter and template are kept in settings_ for the next search,
        // whether or not it was accepted.
        settings_.SearchStockOnly = search.StockOnly();
        settings_.SearchTemplate = search.StoredTemplate();
    } else {
        TfrmPosSelectProduct select(this, services_, input_->text(), settings_.ProductMultiSelect,
                                    settings_.SearchStockOnly, settings_.SortProductsByName);
        connect(&select, &TfrmPosSelectProduct::ProductPicked, this, &TfrmPOS::AddItemToDocument);
        if (prompts_->Run(select) == QDialog::Accepted) {
            picked = select.Result();
        }
        settings_.SearchStockOnly = select.StockOnly();
    }
    // An accepted pick becomes the last product.
    if (picked > 0) {
        session_->SetLastProduct(services_.ProductById(picked));
    }
    input_->clear();
    Refresh();
}

void TfrmPOS::EditBillTemplate() {
    // The row template is the till's look for everybody: only an administrator changes it.
    if (!user_.IsAdministrator) {
        return;
    }
    const QString current =
        QString::fromStdString(settings_.BillTemplate.empty() ? TRowTemplate::DefaultBillTemplate()
                                                              : settings_.BillTemplate);
    if (const auto text = prompts_->EditText(this, Tr("Oblikuj format vrstice"), current)) {
        settings_.BillTemplate = text->toStdString();
        // A failed store is only logged; the new template still applies on this screen until it
        // closes.
        if (!services_.StoreBillTemplate(settings_.BillTemplate)) {
            LogMessage(3, "(ScreenBillTemplate) The row template could not be stored");
        }
        Refresh();
    }
}

bool TfrmPOS::HandleKey(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // With EnterForSearch set, Enter opens the search; otherwise it adds the code typed in the
        // input.
        if (settings_.EnterForSearch) {
            SearchProducts();
        } else {
            AddFromInput();
        }
        return true;
    case Qt::Key_F3:
        SearchProducts();
        return true;
    case Qt::Key_F9:
        DocumentDiscountAmount();
        return true;
    case Qt::Key_F10:
        DocumentDiscountPercent();
        return true;
    case Qt::Key_F12:
        if (actions_.Save)
            (void)FinishSale();
        return true;
    case Qt::Key_Backspace:
        // With an empty input the key steps the product panel back instead.
        if (panel_ && input_->text().isEmpty()) {
            panel_->SelectCategories();
            return true;
        }
        return false;
    case Qt::Key_Escape:
        return true; // the sale screen is left by logging off, never by a stray key
    default:
        return false;
    }
}

void TfrmPOS::showEvent(QShowEvent* event) {
    TfrmPosTemplate::showEvent(event);
    // The splitter has its real size only once the screen is shown, so the stored panel size is
    // applied here.
    SizeButtonsPanel();
    input_->setFocus();
}

void TfrmPOS::resizeEvent(QResizeEvent* event) {
    TfrmPosTemplate::resizeEvent(event);
    // The clock is hidden on windows 900 px wide or less to leave room for the labels beside it.
    clock_->setVisible(width() > 900);
}

// --- what the rules ask of the screen --------------------------------------------------

void TfrmPOS::ShowMessage(TSaleMessage message) {
    QString text;
    switch (message) {
    case TSaleMessage::ProductNotFound:
        // The stock line is hidden so an earlier product's stock does not stand beside "not
        // found".
        stockLabel_->hide();
        text = Tr("Artikel ne obstaja!");
        break;
    case TSaleMessage::NotOnStock:
        text = Tr("Artikla ni na zalogi.");
        break;
    case TSaleMessage::FreePriceNoDiscount:
        text = Tr("Artikel s prosto ceno ne more imeti popusta");
        break;
    case TSaleMessage::ZeroQuantityAmount:
        text = Tr("Postavka s količino 0 nima zneska.");
        break;
    case TSaleMessage::ZeroTotalDiscount:
        text = Tr("Dokument brez zneska ne more imeti popusta.");
        break;
    }
    prompts_->Message(this, text);
}

void TfrmPOS::ShowStockRefusal(const TStockVerdict& verdict) {
    const QString unit = QString::fromStdString(verdict.EM);
    QString text = Tr("Opomba:") + QStringLiteral(" ") + Tr("Artikla ni na zalogi");
    // Stock and consignment lines are added only when their amounts are not zero; the base text
    // stands alone otherwise.
    if (verdict.Stock != 0) {
        text += QStringLiteral("\n") + Tr("Na zalogi: ") + Number(verdict.Stock)
                + QStringLiteral(" ") + unit;
    }
    if (verdict.StockKonsigFrom != 0) {
        text += QStringLiteral("\n") + Tr("Na konsignaciji: ") + Number(verdict.StockKonsigFrom)
                + QStringLiteral(" ") + unit;
    }
    prompts_->Message(this, text);
}

bool TfrmPOS::ConfirmReturn() {
    return prompts_->Confirm(this, Tr("Artikla ni na zalogi.") + QStringLiteral("\n\n")
                                       + Tr("Želiš dodati artikel kot vračilo?\n\r\n\rOpomba: "
                                            "Vračilo vpisuj kot negativne količine"));
}

std::optional<Money> TfrmPOS::AskFreePrice() {
    // The free price is asked with 2 decimals, starting from zero; an empty result means the
    // operator cancelled.
    return prompts_->Amount(this, Tr("Vpis cene"), Tr("Vpiši prod. ceno z DDV"), 2, kEuro, Money());
}

void TfrmPOS::AskQuantity(std::size_t row) {
    // The row is made current and shown before the quantity prompt opens, so the prompt concerns
    // the highlighted row.
    session_->SetCurrentRow(row);
    Refresh();
    ChangeQuantity();
}

void TfrmPOS::ShowStock(const TSaleProduct& product) {
    stockLabel_->setText(Tr("Zaloga") + QStringLiteral(": ") + Number(product.Stock)
                         + QStringLiteral(" ") + QString::fromStdString(product.EM));
    stockLabel_->show();
    // Each product shown restarts the 15 s timer that hides the stock line.
    stockTimer_->start();
}

} // namespace vesk
