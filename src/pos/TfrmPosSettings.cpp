/*
 * A settings screen with a row of page tiles over a QStackedWidget. Each page is a grid of switch
 * tiles taken from SettingsSwitches(); the printing and documents pages add template,
 * document-type and printer choosers below their switches, and the last page holds program
 * actions. Every tap changes only form_, after which ApplyRules enables or disables tiles from the
 * form's rules and RefreshCaptions repaints colours and sub-captions from the form's values. Save
 * copies the form into settings_ and writes it through services_, while ChooseDisplay and a
 * cancelled order-type choice write to settings_ directly. Prompts come from the caller, or from a
 * TSaleDialogPrompts the screen owns.
 */
#include "pos/TfrmPosSettings.h"

#include "config/TAppSettings.h"
#include "log/Log.h"
#include "pos/ISalePrompts.h"
#include "pos/TSaleDialogPrompts.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosList.h"
#include "pos/Tr.h"
#include "printing/TPrinterAddress.h"
#include "sale/ISettingsServices.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vesk {
namespace {

// Switch tiles fill the grid row by row in this many columns, and the printer row and the note
// below it span the same width.
constexpr int kColumns = 3;
// How long, in milliseconds, a notice from ShowNotice stays visible before its timer hides it.
constexpr int kNoticeMs = 3000;
constexpr int kNoticeHeight = 160;

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Gives the suffix for the printer tile's and label's object names, for example Order2 gives
// "btnPrinterOrder2". A value outside the four cases gives an empty suffix.
const char* SlotName(TPrinterSlot slot) {
    switch (slot) {
    case TPrinterSlot::All:
        return "All";
    case TPrinterSlot::Tax:
        return "Tax";
    case TPrinterSlot::Order:
        return "Order";
    case TPrinterSlot::Order2:
        return "Order2";
    }
    return "";
}

} // namespace

// ownPrompts_ is created only when no prompts are passed, and prompts_ then points at it. This
// needs ownPrompts_ to be declared before prompts_, as the header does. switchTiles_ starts with
// one null entry per switch in the full table, and BuildSwitchPage fills in the entries for the
// switches it builds.
TfrmPosSettings::TfrmPosSettings(QWidget* owner, TAppSettings& settings,
                                 ISettingsServices& services, TActions actions,
                                 ISalePrompts* prompts)
    : TfrmPosTemplate(owner, Tr("Nastavitve"), QStringLiteral("frmPosSettings"))
    , settings_(settings)
    , services_(services)
    , actions_(std::move(actions))
    , ownPrompts_(prompts ? nullptr : std::make_unique<TSaleDialogPrompts>())
    , prompts_(prompts ? prompts : ownPrompts_.get())
    , form_(settings)
    , pages_(new QStackedWidget(this))
    , notice_(new QLabel(this))
    , switchTiles_(SettingsSwitches().size(), nullptr) {
    auto* pageRow = new QHBoxLayout;
    // A page's index in pages_ equals its tile's index in pageTiles_ because each loop pass adds
    // exactly one of each. number is read before push_back, so the first tile selects page 0.
    const TSettingsPage pages[] = {TSettingsPage::General,   TSettingsPage::Search,
                                   TSettingsPage::Closing,   TSettingsPage::Printing,
                                   TSettingsPage::Documents, TSettingsPage::Rights,
                                   TSettingsPage::Misc};
    for (const TSettingsPage page : pages) {
        auto* tile = MakeTile(Tr(PageCaption(page)), TThemeManager::kMarkerButton3, this);
        tile->setObjectName(QStringLiteral("page%1").arg(static_cast<int>(page)));
        const int number = static_cast<int>(pageTiles_.size());
        connect(tile, &TTouchTile::clicked, this, [this, number] {
            pages_->setCurrentIndex(number);
            RefreshCaptions();
        });
        pageRow->addWidget(tile);
        pageTiles_.push_back(tile);
        // Printing, Documents and Misc have their own builders; every other page holds only its
        // switches.
        switch (page) {
        case TSettingsPage::Printing:
            pages_->addWidget(BuildPrintingPage());
            break;
        case TSettingsPage::Documents:
            pages_->addWidget(BuildDocumentsPage());
            break;
        case TSettingsPage::Misc:
            pages_->addWidget(BuildMiscPage());
            break;
        default:
            pages_->addWidget(BuildSwitchPage(page));
            break;
        }
    }
    Body()->addLayout(pageRow);
    Body()->addWidget(pages_, 1);

    notice_->setObjectName(QStringLiteral("lblNotice"));
    notice_->setWordWrap(true);
    notice_->setAlignment(Qt::AlignCenter);
    notice_->setFixedHeight(kNoticeHeight);
    notice_->hide();
    Body()->addWidget(notice_);

    auto* bottom = new QHBoxLayout;
    auto* save = MakeTile(Tr("Shrani"), TThemeManager::kMarkerOk, this);
    save->setObjectName(QStringLiteral("btnShrani"));
    auto* cancel = MakeTile(Tr("Opusti"), TThemeManager::kMarkerClose, this);
    cancel->setObjectName(QStringLiteral("btnOpusti"));
    bottom->addStretch(1);
    bottom->addWidget(save);
    bottom->addWidget(cancel);
    Body()->addLayout(bottom);
    // Save's result is dropped here: on failure it has already shown a message, and the screen
    // stays open for another try.
    connect(save, &TTouchTile::clicked, this, [this] { (void)Save(); });
    connect(cancel, &TTouchTile::clicked, this, &QDialog::reject);

    // Shows the first page, then sets the tiles' enabled state and captions from the form's
    // initial values.
    pages_->setCurrentIndex(0);
    ApplyRules();
    RefreshCaptions();
    resize(1100, 760);
}

TfrmPosSettings::~TfrmPosSettings() = default;

// The local fallback prompts serve only the refusal message. The screen itself receives the
// caller's pointer, which may be null, and then creates its own prompts. The return value is
// whatever ask.Run gives for the screen.
int TfrmPosSettings::Execute(QWidget* owner, TOperator user, TAppSettings& settings,
                             ISettingsServices& services, TActions actions, ISalePrompts* prompts) {
    TSaleDialogPrompts fallback;
    ISalePrompts& ask = prompts ? *prompts : fallback;
    if (!TSettingsForm::MayOpen(user.IsAdministrator, user.IsPowerUser)) {
        LogMessage(3, "(Settings) Refused: the user is neither a power user nor an administrator");
        ask.Message(owner, Tr("Nastavitve lahko odpre le napredni uporabnik ali administrator."));
        return mrCancel;
    }
    TfrmPosSettings screen(owner, settings, services, std::move(actions), prompts);
    return ask.Run(screen);
}

// Builds a choice or action tile with the plain button marker and a 70-pixel minimum height.
TTouchTile* TfrmPosSettings::AddTile(const QString& caption, const char* objectName,
                                     QWidget* parent) {
    auto* tile = MakeTile(caption, TThemeManager::kMarkerButton, parent);
    tile->setObjectName(QString::fromLatin1(objectName));
    tile->setMinimumHeight(70);
    return tile;
}

// index is the position in the full switch table, so the object name "sw7" and switchTiles_[7]
// match the form's switch 7 on whichever page it sits. position counts only this page's tiles: the
// fifth tile has position 4 and lands at row 1, column 1. The stretch row after the last tile row
// keeps the tiles at the top.
QWidget* TfrmPosSettings::BuildSwitchPage(TSettingsPage page) {
    auto* widget = new QWidget(pages_);
    auto* grid = new QGridLayout(widget);
    const auto table = SettingsSwitches();
    int position = 0;
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (table[index].Page != page) {
            continue;
        }
        auto* tile = MakeTile(Tr(table[index].Caption), TThemeManager::kMarkerButton2, widget);
        tile->setObjectName(QStringLiteral("sw%1").arg(index));
        tile->setMinimumHeight(70);
        connect(tile, &TTouchTile::clicked, this, [this, index] { SwitchTapped(index); });
        switchTiles_[index] = tile;
        grid->addWidget(tile, position / kColumns, position % kColumns);
        ++position;
    }
    grid->setRowStretch(position / kColumns + 1, 1);
    return widget;
}

QWidget* TfrmPosSettings::BuildPrintingPage() {
    auto* widget = BuildSwitchPage(TSettingsPage::Printing);
    // BuildSwitchPage always gives its widget a QGridLayout. The new rows start at the grid's
    // current row count, which is below every row the switch page used, including its stretch row.
    auto* grid = static_cast<QGridLayout*>(widget->layout());
    const int row = grid->rowCount();
    templateAll_ = AddTile(Tr("Izpis nezav."), "btnTemplateAll", widget);
    templateTax_ = AddTile(Tr("Izpis zavezanci"), "btnTemplateTax", widget);
    templateOrder_ = AddTile(Tr("Izpis naročila"), "btnTemplateOrder", widget);
    grid->addWidget(templateAll_, row, 0);
    grid->addWidget(templateTax_, row, 1);
    grid->addWidget(templateOrder_, row, 2);
    // The two receipt templates are listed for the POS document type and the order template for
    // the source document type. The type is read from the form at tap time, so a newly chosen type
    // takes effect at once.
    connect(templateAll_, &TTouchTile::clicked, this, [this] {
        ChooseTemplate(&TSettingsChoices::PosTemplateAll, form_.Choices().DefaultDocTypePos);
    });
    connect(templateTax_, &TTouchTile::clicked, this, [this] {
        ChooseTemplate(&TSettingsChoices::PosTemplateTax, form_.Choices().DefaultDocTypePos);
    });
    connect(templateOrder_, &TTouchTile::clicked, this, [this] {
        ChooseTemplate(&TSettingsChoices::PosTemplateOrder, form_.Choices().DefaultDocTypeSource);
    });

    auto* printers = new QGridLayout;
    const std::pair<TPrinterSlot, QString> printerSlots[] = {
        {TPrinterSlot::All, Tr("POS tiskalnik\nnezavezanci")},
        {TPrinterSlot::Tax, Tr("POS tiskalnik\nzavezanci")},
        {TPrinterSlot::Order, Tr("POS tiskalnik\nnaročila")},
        {TPrinterSlot::Order2, Tr("POS tiskalnik\nposebne kat.")}};
    int column = 0;
    for (const auto& [slot, caption] : printerSlots) {
        // The slot's enum value indexes the four-entry printerTiles_ and printerLabels_ arrays, so
        // slots must have the values 0 to 3.
        const auto number = static_cast<std::size_t>(slot);
        auto* tile = AddTile(caption, "", widget);
        tile->setObjectName(QStringLiteral("btnPrinter") + QString::fromLatin1(SlotName(slot)));
        auto* label = new QLabel(widget);
        label->setObjectName(QStringLiteral("lblPrinter") + QString::fromLatin1(SlotName(slot)));
        label->setAlignment(Qt::AlignCenter);
        printerTiles_[number] = tile;
        printerLabels_[number] = label;
        printers->addWidget(tile, 0, column);
        printers->addWidget(label, 1, column);
        ++column;
        // A structured binding cannot be captured by a lambda in C++17, so the slot is first
        // copied into a plain variable.
        const TPrinterSlot chosen = slot;
        connect(tile, &TTouchTile::clicked, this, [this, chosen] { ChoosePrinter(chosen); });
    }
    // The printer tiles and their labels form one nested grid that spans all the page's columns.
    grid->addLayout(printers, row + 1, 0, 1, kColumns);
    auto* note =
        new QLabel(Tr("Opomba: Kjer tiskalnik ni izbran, se tiskanje ne bo izvajalo!"), widget);
    note->setWordWrap(true);
    grid->addWidget(note, row + 2, 0, 1, kColumns);
    grid->setRowStretch(row + 3, 1);
    return widget;
}

QWidget* TfrmPosSettings::BuildDocumentsPage() {
    auto* widget = BuildSwitchPage(TSettingsPage::Documents);
    auto* grid = static_cast<QGridLayout*>(widget->layout());
    const int row = grid->rowCount();
    docTypePos_ = AddTile(Tr("Izdaja na dok."), "btnDocTypePos", widget);
    docTypeSource_ = AddTile(Tr("Delovni dok."), "btnDocTypeSource", widget);
    docTypeFinish_ = AddTile(Tr("Zaključi samo dok."), "btnDocTypeFinish", widget);
    grid->addWidget(docTypePos_, row, 0);
    grid->addWidget(docTypeSource_, row, 1);
    grid->addWidget(docTypeFinish_, row, 2);
    grid->setRowStretch(row + 1, 1);
    // Only the finish type offers "(vse)" (id 0). Only the source type is flagged as the order
    // type, whose cancellation turns orders off.
    connect(docTypePos_, &TTouchTile::clicked, this,
            [this] { ChooseDocumentType(&TSettingsChoices::DefaultDocTypePos, false, false); });
    connect(docTypeSource_, &TTouchTile::clicked, this,
            [this] { ChooseDocumentType(&TSettingsChoices::DefaultDocTypeSource, false, true); });
    connect(docTypeFinish_, &TTouchTile::clicked, this,
            [this] { ChooseDocumentType(&TSettingsChoices::FinishDocType, true, false); });
    return widget;
}

QWidget* TfrmPosSettings::BuildMiscPage() {
    auto* widget = new QWidget(pages_);
    auto* grid = new QGridLayout(widget);
    auto* dataFolder = AddTile(Tr("Odpri mapo\nnastavitev"), "btnDataFolder", widget);
    auto* programFolder = AddTile(Tr("Odpri mapo\nprograma"), "btnProgramFolder", widget);
    auto* update = AddTile(Tr("Nadgradi"), "btnNadgradi", widget);
    auto* display = AddTile(Tr("Izberi prikazovalnik"), "btnIzberiPrikazovalnik", widget);
    grid->addWidget(dataFolder, 0, 0);
    grid->addWidget(programFolder, 0, 1);
    grid->addWidget(update, 0, 2);
    grid->addWidget(display, 1, 0);
    grid->setRowStretch(2, 1);
    // An action tile is disabled when its function is empty, so the lambdas below run only with a
    // set function.
    dataFolder->setEnabled(static_cast<bool>(actions_.OpenDataFolder));
    programFolder->setEnabled(static_cast<bool>(actions_.OpenProgramFolder));
    update->setEnabled(static_cast<bool>(actions_.RunUpdate));
    connect(dataFolder, &TTouchTile::clicked, this, [this] { actions_.OpenDataFolder(); });
    connect(programFolder, &TTouchTile::clicked, this, [this] { actions_.OpenProgramFolder(); });
    connect(update, &TTouchTile::clicked, this, [this] { actions_.RunUpdate(); });
    connect(display, &TTouchTile::clicked, this, &TfrmPosSettings::ChooseDisplay);
    return widget;
}

// Indices past the table give null. So do switches whose page builds no switch grid, because their
// entries were never filled in.
TTouchTile* TfrmPosSettings::SwitchTile(std::size_t index) const {
    return index < switchTiles_.size() ? switchTiles_[index] : nullptr;
}

// at() throws std::out_of_range for a slot value above 3.
QLabel* TfrmPosSettings::PrinterLabel(TPrinterSlot slot) const {
    return printerLabels_.at(static_cast<std::size_t>(slot));
}

// Flips the switch in the form, which returns the follow-ups the change needs. Cancelling a
// follow-up prompt leaves the switch flipped and keeps the old amount or document type. The
// current maximum is offered to the prompt as Money by scaling it by Money::kScale into the raw
// integer.
void TfrmPosSettings::SwitchTapped(std::size_t index) {
    const auto effect = form_.SetSwitch(index, !form_.Switch(index));
    if (effect.AskAmount) {
        const auto amount =
            prompts_->Amount(this, Tr("Nastavi minimum"), Tr("Nastavi minimum"), 0, QString(),
                             Money::FromRaw(form_.AutoMaximumAmount() * Money::kScale));
        if (amount) {
            form_.SetAutoMaximumAmount(amount->ToDouble());
        }
    }
    if (effect.ChooseDocumentType) {
        if (const auto chosen = Choose(DocumentTypes(), form_.Choices().WorkstationId, false)) {
            form_.SetOneDocumentType(*chosen);
        }
    }
    if (effect.MultipleProductsTurnedOn) {
        ShowNotice(Tr("Opomba: Vklopljeno je ponavljanje artiklov na dokumentu..."));
    }
    // A flipped switch can change which other switches and printers are allowed, so the rules are
    // applied again before repainting.
    ApplyRules();
    RefreshCaptions();
}

// Each call starts its own single-shot timer on the label, which hides the label after kNoticeMs.
void TfrmPosSettings::ShowNotice(const QString& text) {
    notice_->setText(text);
    notice_->show();
    QTimer::singleShot(kNoticeMs, notice_, &QLabel::hide);
}

// Sets only the enabled state from the form's rules; colours and sub-captions are left to
// RefreshCaptions.
void TfrmPosSettings::ApplyRules() {
    for (std::size_t index = 0; index < switchTiles_.size(); ++index) {
        if (switchTiles_[index]) {
            switchTiles_[index]->setEnabled(form_.Enabled(index));
        }
    }
    for (std::size_t slot = 0; slot < printerTiles_.size(); ++slot) {
        if (printerTiles_[slot]) {
            printerTiles_[slot]->setEnabled(form_.PrinterEnabled(static_cast<TPrinterSlot>(slot)));
        }
    }
}

void TfrmPosSettings::ApplyTheme() {
    TfrmPosTemplate::ApplyTheme();
    RefreshCaptions();
}

// The tile of the visible page gets ButtonImpColor and the others Button3Color. A switch that is
// on gets ButtonOkColor and "vklopljeno"; the auto-maximum switch also shows its amount, as in
// "vklopljeno: 50".
void TfrmPosSettings::RefreshCaptions() {
    const TThemeManager& theme = Theme();
    for (int page = 0; page < static_cast<int>(pageTiles_.size()); ++page) {
        TTouchTile* tile = pageTiles_[static_cast<std::size_t>(page)];
        tile->SetColor(page == pages_->currentIndex() ? theme.ButtonImpColor : theme.Button3Color);
        TThemePainter::PaintTile(*tile, theme, TPaintScope::Dialog, true);
    }
    for (std::size_t index = 0; index < switchTiles_.size(); ++index) {
        TTouchTile* tile = switchTiles_[index];
        if (!tile) {
            continue;
        }
        const bool on = form_.Switch(index);
        tile->SetColor(on ? theme.ButtonOkColor : theme.Button2Color);
        QString state = on ? Tr("vklopljeno") : Tr("izklopljeno");
        if (SettingsSwitches()[index].Role == TSwitchRole::AutoMaximum && on) {
            state += QStringLiteral(": %1").arg(form_.AutoMaximumAmount());
        }
        tile->SetSubCaption(state);
        TThemePainter::PaintTile(*tile, theme, TPaintScope::Dialog, true);
    }
    const auto& choices = form_.Choices();
    // The template and document-type tiles are created in threes, so checking the first of each
    // group covers the other two.
    if (templateAll_) {
        templateAll_->SetSubCaption(
            TemplateName(choices.DefaultDocTypePos, choices.PosTemplateAll));
        templateTax_->SetSubCaption(
            TemplateName(choices.DefaultDocTypePos, choices.PosTemplateTax));
        templateOrder_->SetSubCaption(
            TemplateName(choices.DefaultDocTypeSource, choices.PosTemplateOrder));
    }
    if (docTypePos_) {
        docTypePos_->SetSubCaption(DocumentTypeName(choices.DefaultDocTypePos, false));
        docTypeSource_->SetSubCaption(DocumentTypeName(choices.DefaultDocTypeSource, false));
        docTypeFinish_->SetSubCaption(DocumentTypeName(choices.FinishDocType, true));
    }
    for (std::size_t slot = 0; slot < printerLabels_.size(); ++slot) {
        if (printerLabels_[slot]) {
            printerLabels_[slot]->setText(Q(form_.Printer(static_cast<TPrinterSlot>(slot))));
        }
    }
}

// Asks the services for the type's template list on every call. Gives an empty name when the id is
// not in the list.
QString TfrmPosSettings::TemplateName(int docTypeId, int templateId) {
    for (const auto& choice : services_.Templates(docTypeId)) {
        if (choice.Id == templateId) {
            return Q(choice.Name);
        }
    }
    return {};
}

// The document types are fetched from the services once and then reused by every chooser and
// caption during this opening.
const std::vector<TSettingsChoice>& TfrmPosSettings::DocumentTypes() {
    if (!documentTypesRead_) {
        documentTypes_ = services_.DocumentTypes();
        documentTypesRead_ = true;
    }
    return documentTypes_;
}

// With withAll, id 0 shows "(vse)". Any id not in the list shows an empty caption.
QString TfrmPosSettings::DocumentTypeName(int typeId, bool withAll) {
    if (withAll && typeId == 0) {
        return Tr("(vse)");
    }
    for (const auto& choice : DocumentTypes()) {
        if (choice.Id == typeId) {
            return Q(choice.Name);
        }
    }
    return {};
}

// names and ids are parallel lists, and "(vse)" with id 0 comes first when withAll is set. The
// current id preselects its name. A row outside ids, or anything other than mrOk, gives none.
std::optional<int> TfrmPosSettings::Choose(const std::vector<TSettingsChoice>& choices, int current,
                                           bool withAll) {
    QStringList names;
    std::vector<int> ids;
    if (withAll) {
        names << Tr("(vse)");
        ids.push_back(0);
    }
    for (const auto& choice : choices) {
        names << Q(choice.Name);
        ids.push_back(choice.Id);
    }
    // A chooser with nothing to choose counts as cancelled.
    if (ids.empty() || (withAll && ids.size() == 1)) {
        return std::nullopt;
    }
    TfrmPosList list(this, names);
    for (std::size_t index = 0; index < ids.size(); ++index) {
        if (ids[index] == current) {
            list.SetDefaultItem(names[static_cast<int>(index)]);
            break;
        }
    }
    if (prompts_->Run(list) != mrOk || list.CurrentRow() < 0
        || static_cast<std::size_t>(list.CurrentRow()) >= ids.size()) {
        return std::nullopt;
    }
    return ids[static_cast<std::size_t>(list.CurrentRow())];
}

// A pointer to a member lets one method update any of the three template fields of the form's
// choices. An empty list or a cancelled chooser leaves the field unchanged.
void TfrmPosSettings::ChooseTemplate(int TSettingsChoices::*field, int docTypeId) {
    if (const auto chosen = Choose(services_.Templates(docTypeId), form_.Choices().*field, false)) {
        form_.Choices().*field = *chosen;
    }
    ApplyRules();
    RefreshCaptions();
}

// For the order type, a cancelled chooser or an empty type list writes psmNone straight into
// settings_ before Save, while the form's field keeps its old value.
void TfrmPosSettings::ChooseDocumentType(int TSettingsChoices::*field, bool withAll,
                                         bool orderType) {
    if (const auto chosen = Choose(DocumentTypes(), form_.Choices().*field, withAll)) {
        form_.Choices().*field = *chosen;
    } else if (orderType) {
        // Without a chosen order type the till keeps no orders.
        settings_.Server.PosSourcesMode = TPosSourceMode::psmNone;
    }
    ApplyRules();
    RefreshCaptions();
}

// The first, empty entry stands for "no printer", which the page's note says turns printing off
// for that slot. The ESC/POS entry comes last and asks for an address instead. A cancelled list or
// a cancelled address leaves the slot unchanged.
void TfrmPosSettings::ChoosePrinter(TPrinterSlot slot) {
    QStringList names{QString()};
    for (const auto& name : services_.Printers()) {
        names << Q(name);
    }
    const QString escPos = Tr("ESC/POS tiskalnik ...");
    names << escPos;
    TfrmPosList list(this, names);
    list.SetDefaultItem(Q(form_.Printer(slot)));
    if (prompts_->Run(list) != mrOk) {
        return;
    }
    const QString chosen = list.SelectedItem();
    if (chosen == escPos) {
        if (const auto address = AskEscPosAddress()) {
            form_.SetPrinter(slot, *address);
        }
    } else {
        form_.SetPrinter(slot, chosen.toStdString());
    }
    RefreshCaptions();
}

std::optional<std::string> TfrmPosSettings::AskEscPosAddress() {
    const QString network = Tr("Omrežje (naslov:vrata)");
    const QString device = Tr("Naprava (datoteka)");
    const QString rawQueue = Tr("Vrsta CUPS (surovo)");
    TfrmPosList kinds(this, QStringList{network, device, rawQueue});
    if (prompts_->Run(kinds) != mrOk || kinds.SelectedItem().isEmpty()) {
        return std::nullopt;
    }
    const QString kind = kinds.SelectedItem();
    const auto typed = prompts_->EditText(this, Tr("Naslov tiskalnika"), QString());
    if (!typed) {
        return std::nullopt;
    }
    const std::string address = typed->trimmed().toStdString();
    std::string setting;
    if (kind == network) {
        setting = "escpos:tcp://" + address;
    } else if (kind == device) {
        setting = "escpos:file:" + address;
    } else {
        setting = "escpos:cups:" + address;
    }
    if (address.empty() || !TPrinterAddress::Parse(setting)) {
        prompts_->Message(this, Tr("Naslov tiskalnika ni veljaven!"));
        return std::nullopt;
    }
    return setting;
}

// The callback collects each non-empty display id once into the local found, which it refers to by
// reference. The local event loop keeps the GUI and any replies running for kDisplayWaitMs, and
// the request is ended before found goes out of scope.
void TfrmPosSettings::ChooseDisplay() {
    std::vector<std::string> found;
    const std::string current = settings_.Session.MqttDisplayName;
    if (!services_.RequestDisplays(current, [&found](const std::string& displayId) {
            if (!displayId.empty()
                && std::find(found.begin(), found.end(), displayId) == found.end()) {
                found.push_back(displayId);
            }
        })) {
        LogMessage(4, "(Enum displays): the displays could not be asked");
    }
    QEventLoop wait;
    QTimer::singleShot(kDisplayWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
    services_.EndDisplayRequest();

    QStringList names{QString()};
    for (const auto& name : found) {
        names << Q(name);
    }
    TfrmPosList list(this, names);
    list.SetDefaultItem(Q(current));
    // A cancelled list turns the display variable off but leaves the stored display name as it
    // was.
    if (prompts_->Run(list) != mrOk) {
        (void)services_.SetVariable("USE_DISPLAY", "0");
        return;
    }
    // The empty entry means no display: the till then sends the display nothing at all,
    // instead of lines that every workstation would show as an operator message.
    const std::string chosen = list.SelectedItem().toStdString();
    // Unlike the other choices, the display name is written to settings_ and saved at once,
    // without waiting for "Shrani".
    settings_.Session.MqttDisplayName = chosen;
    if (!services_.SaveLocalSettings()) {
        prompts_->Message(this, Tr("Nastavitev ni bilo mogoče shraniti!"));
    }
    (void)services_.SetVariable("USE_DISPLAY", chosen.empty() ? "0" : "1");
}

// The form is stored into the live settings first. SetVariable runs before SaveSettings, so the ||
// below cannot skip it. If either write fails, the screen shows a message and stays open, but
// settings_ has already been updated.
bool TfrmPosSettings::Save() {
    form_.Store(settings_);
    const bool variable =
        services_.SetVariable("USE_POS_SOURCES", std::to_string(form_.PosSourcesMode()));
    if (!services_.SaveSettings() || !variable) {
        LogMessage(4, "(Settings) The settings were not saved");
        prompts_->Message(this, Tr("Nastavitev ni bilo mogoče shraniti!"));
        return false;
    }
    accept();
    return true;
}

// Escape closes the screen without saving; any other key returns false.
bool TfrmPosSettings::HandleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
