/*
 * Edits a copy of the running theme: nine sample tiles hold the role colours, line edits hold the
 * font sizes and the product-button size, and the dialog's own palette previews the background
 * colour or picture. The edits live in sampleColors_, editorColor_, backgroundType_, picturePath_
 * and the fields. EditedTheme lays them over a copy of running_, and ConfirmTheme alone assigns
 * that copy to running_, writes Default.postheme and stores the button size. LoadTheme reads a
 * file into working_ and copies its colours and background into the edit state, so nothing runs
 * differently until OK. Each callback member that is set replaces the matching platform dialog or
 * notifies the screens around the change.
 */
#include "pos/TfrmThemeEditor.h"

#include "pos/TColorRules.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmMessage.h"
#include "pos/Tr.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vesk {

namespace {

// Captions in sample order; the last entry is the disabled role, the slot that ShowSamples and
// EditedTheme address as kSampleCount - 1.
constexpr const char* kSampleCaptions[TfrmThemeEditor::kSampleCount] = {"Običajni gumb",
                                                                        "Običajni gumb 2",
                                                                        "Običajni gumb 3",
                                                                        "Običajni gumb 4",
                                                                        "Običajni gumb 5",
                                                                        "Pomemben gumb",
                                                                        "OK",
                                                                        "Cancel",
                                                                        "Onemogočen"};

/// A whole number, or nullopt.
std::optional<int> WholeNumber(const QLineEdit* field) {
    bool valid = false;
    // Surrounding blanks are trimmed first, so " 12 " gives 12; "", "12a" and values outside int
    // range make toInt fail and give nullopt.
    const int value = field->text().trimmed().toInt(&valid);
    return valid ? std::optional<int>(value) : std::nullopt;
}

QString FolderText(const std::filesystem::path& folder) {
    return QString::fromStdString(folder.string());
}

} // namespace

TfrmThemeEditor::TfrmThemeEditor(QWidget* owner, TThemeManager& running,
                                 const std::filesystem::path& resourcesFolder,
                                 const std::filesystem::path& documentsFolder,
                                 TCustomButtonSize buttonSize)
    : TfrmPosTemplate(owner, Tr("Videz"), QStringLiteral("frmThemeEditor"))
    , running_(running)
    , resourcesFolder_(resourcesFolder)
    , documentsFolder_(documentsFolder)
    , buttonSize_(buttonSize)
    , pages_(new QTabWidget(this)) {
    // working_ only receives themes loaded from a file; the dialog's edits never go into it.
    working_.SetDefaultTheme();
    pages_->setObjectName(QStringLiteral("pcPages"));
    QFont large = font();
    large.setPointSize(14);
    pages_->setFont(large);
    Body()->addWidget(pages_, 1);

    // "Barve": one sample tile per role; a tap picks its colour.
    auto* colours = new QWidget;
    auto* grid = new QGridLayout(colours);
    grid->setSpacing(10);
    // Three tiles per row: index 7 lands at row 2, column 1, so the nine samples fill rows 0 to 2
    // and leave row 3 for the background tiles.
    for (int i = 0; i < kSampleCount; ++i) {
        auto* tile = new TTouchTile(Tr(kSampleCaptions[i]), colours);
        tile->setObjectName(QStringLiteral("sample%1").arg(i));
        samples_[static_cast<std::size_t>(i)] = tile;
        grid->addWidget(tile, i / 3, i % 3);
        // The picker starts from the stored colour in sampleColors_. PickColor, when set, is used
        // instead of the dialog. A cancelled dialog returns an invalid QColor, which leaves chosen
        // empty and the sample unchanged.
        connect(tile, &TTouchTile::clicked, this, [this, i] {
            const TColor current = sampleColors_[static_cast<std::size_t>(i)];
            std::optional<TColor> chosen;
            if (PickColor) {
                chosen = PickColor(current);
            } else {
                const QColor picked =
                    QColorDialog::getColor(TThemePainter::ToQColor(current), this);
                if (picked.isValid()) {
                    chosen = TThemePainter::FromQColor(picked);
                }
            }
            if (chosen) {
                SetSampleColor(i, *chosen);
            }
        });
    }
    auto* backgroundColour = MakeTile(Tr("Barva"), TThemeManager::kMarkerButton2, colours);
    backgroundColour->setObjectName(QStringLiteral("btnBackgroundColor"));
    auto* backgroundPicture = MakeTile(Tr("Slika"), TThemeManager::kMarkerButton2, colours);
    backgroundPicture->setObjectName(QStringLiteral("btnBackgroundPicture"));
    grid->addWidget(backgroundColour, 3, 0);
    grid->addWidget(backgroundPicture, 3, 1);
    connect(backgroundColour, &TTouchTile::clicked, this, &TfrmThemeEditor::ChooseBackgroundColor);
    connect(backgroundPicture, &TTouchTile::clicked, this,
            &TfrmThemeEditor::ChooseBackgroundPicture);
    pages_->addTab(colours, Tr("Barve"));

    // "Pisave": font sizes.
    auto* fonts = new QWidget;
    auto* fontForm = new QFormLayout(fonts);
    // Every field made here, including the grid and button-size fields, is wired to
    // FontFieldChanged, although that only reads the button font size.
    auto addField = [this](QFormLayout* form, const char* caption, const QString& name, int value) {
        auto* field = new QLineEdit(QString::number(value));
        field->setObjectName(name);
        field->setMinimumHeight(48);
        form->addRow(Tr(caption), field);
        connect(field, &QLineEdit::textChanged, this, &TfrmThemeEditor::FontFieldChanged);
        return field;
    };
    // The font fields start from running_, not from working_, and LoadTheme never rewrites them.
    addField(fontForm, "Gumbi", QStringLiteral("edtButtonFontSize"), running_.ButtonFontSize);
    addField(fontForm, "Tabele", QStringLiteral("edtGridFontSize"), running_.GridFontSize);
    addField(fontForm, "Iskalnik artiklov", QStringLiteral("edtSearcherFontSize"),
             running_.SearcherFontSize);
    addField(fontForm, "Izbira mize", QStringLiteral("edtResourceFontSize"),
             running_.ResourceFontSize);
    pages_->addTab(fonts, Tr("Pisave"));

    // "Drugo": product-button size and the background picture.
    auto* other = new QWidget;
    auto* otherForm = new QFormLayout(other);
    // These two fields are read only in ConfirmTheme; they play no part in EditedTheme or in a
    // saved theme file.
    addField(otherForm, "Iskalnik gumbi višina", QStringLiteral("edtCustomButtonHeight"),
             buttonSize_.Height);
    addField(otherForm, "Iskalnik gumbi širina", QStringLiteral("edtCustomButtonWidth"),
             buttonSize_.Width);
    otherForm->addRow(new QLabel(Tr("Vrednost 0 izklopi nastavitev")));
    picture_ = new QLabel;
    picture_->setObjectName(QStringLiteral("imgBackground"));
    picture_->setMinimumSize(240, 160);
    otherForm->addRow(picture_);
    pages_->addTab(other, Tr("Drugo"));

    auto* load = MakeTile(Tr("Naloži temo"), TThemeManager::kMarkerButton, this);
    load->setObjectName(QStringLiteral("btnLoadTheme"));
    auto* save = MakeTile(Tr("Shrani temo"), TThemeManager::kMarkerButton, this);
    save->setObjectName(QStringLiteral("btnSaveTheme"));
    AddConfirmTiles([this] { ConfirmTheme(); }, {.Leading = {load, save}, .MaximumHeight = 100});
    connect(load, &TTouchTile::clicked, this, &TfrmThemeEditor::LoadTheme);
    connect(save, &TTouchTile::clicked, this, &TfrmThemeEditor::SaveTheme);

    // Order matters: the fields already exist, so the FontFieldChanged call inside each
    // SetSampleColor can read the button font size. The background state is copied before it is
    // painted.
    ShowSamples(running_);
    editorColor_ = running_.BackgroundColor;
    backgroundType_ = running_.BackgroundType;
    picturePath_ = running_.BackgroundPictureFileName;
    PaintEditorBackground();
    FontFieldChanged();
    resize(820, 640);
}

QLineEdit* TfrmThemeEditor::Field(const QString& objectName) const {
    return findChild<QLineEdit*>(objectName);
}

// No range check: index must lie in 0 to kSampleCount - 1.
TColor TfrmThemeEditor::SampleColor(int index) const {
    return sampleColors_[static_cast<std::size_t>(index)];
}

void TfrmThemeEditor::SetSampleColor(int index, TColor color) {
    sampleColors_[static_cast<std::size_t>(index)] = color;
    TTouchTile* tile = samples_[static_cast<std::size_t>(index)];
    tile->SetColor(color);
    // The tile is painted with the running theme's painter settings, but with the colour just set
    // on it.
    TThemePainter::PaintTile(*tile, running_, TPaintScope::Dialog, true);
    // Repainting can reset the caption, so the button font size is applied again after every
    // colour change.
    FontFieldChanged();
}

void TfrmThemeEditor::ShowSamples(const TThemeManager& theme) {
    // Each role colour goes into the sample slot with the same index. The disabled colour is
    // written afterwards into the last slot.
    const auto roles = theme.RoleColors();
    // Role order of the theme is ordinary 1-5, important, OK, close; then disabled.
    for (std::size_t i = 0; i < roles.size(); ++i) {
        SetSampleColor(static_cast<int>(i), roles[i]);
    }
    SetSampleColor(kSampleCount - 1, theme.ButtonDisabledColor);
}

void TfrmThemeEditor::FontFieldChanged() {
    // A blank or non-numeric button size falls back to 8 point, the same default EditedTheme uses.
    // Null slots are skipped because samples_ starts as nullptrs.
    const int size = WholeNumber(Field(QStringLiteral("edtButtonFontSize"))).value_or(8);
    for (auto* tile : samples_) {
        if (tile) {
            tile->SetCaptionPointSize(size);
        }
    }
}

void TfrmThemeEditor::PaintEditorBackground() {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, TThemePainter::ToQColor(editorColor_));
    // The text colour is derived from the background so labels stay readable on whatever colour is
    // picked.
    palette.setColor(QPalette::WindowText,
                     TThemePainter::ToQColor(TColorRules::TextColorFor(editorColor_)));
    setPalette(palette);
    setAutoFillBackground(true);
    // A picture path that fails to load gives a null pixmap; the preview label is then hidden
    // instead of showing an empty box. A loaded picture is shrunk into 240×160 with its aspect
    // kept.
    if (backgroundType_ == TBackgroundType::btPicture) {
        QPixmap pixmap(QString::fromStdString(picturePath_));
        picture_->setPixmap(pixmap.isNull()
                                ? QPixmap()
                                : pixmap.scaled(picture_->minimumSize(), Qt::KeepAspectRatio));
        picture_->setVisible(!pixmap.isNull());
    } else {
        picture_->hide();
    }
}

void TfrmThemeEditor::ApplyTheme() {
    TfrmPosTemplate::ApplyTheme();
    // The samples show the colours being edited, not the running theme's roles.
    for (int i = 0; i < kSampleCount; ++i) {
        // Re-setting each stored colour repaints every sample with the edited colour after the
        // base class has restyled the dialog.
        SetSampleColor(i, sampleColors_[static_cast<std::size_t>(i)]);
    }
    PaintEditorBackground();
}

std::optional<TThemeManager> TfrmThemeEditor::EditedTheme() const {
    // Only the grid font size is validated, because the row height is computed from it. Blank or
    // invalid button, searcher and resource sizes quietly become 8, 9 and 9.
    const auto gridFontSize = WholeNumber(Field(QStringLiteral("edtGridFontSize")));
    if (!gridFontSize) {
        return std::nullopt;
    }
    // Starting from a copy of running_ keeps every setting this dialog does not edit. Marker i
    // takes sample colour i.
    TThemeManager theme = running_;
    for (std::size_t i = 0; i < TThemeManager::kMarkers.size(); ++i) {
        (void)theme.SetRoleColor(TThemeManager::kMarkers[i], sampleColors_[i]);
    }
    theme.ButtonDisabledColor = sampleColors_[kSampleCount - 1];
    theme.ButtonFontSize = WholeNumber(Field(QStringLiteral("edtButtonFontSize"))).value_or(8);
    theme.SearcherFontSize = WholeNumber(Field(QStringLiteral("edtSearcherFontSize"))).value_or(9);
    theme.ResourceFontSize = WholeNumber(Field(QStringLiteral("edtResourceFontSize"))).value_or(9);
    theme.GridFontSize = *gridFontSize;
    const QScreen* screen = this->screen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // Row height is always even. Example: size 10 at 96 dpi gives (960 + 25) / 50 = 19.7, floored
    // to 19, so 38. Without a screen, 96 dpi is assumed.
    theme.GridRowSize = 2 * static_cast<int>(std::floor((*gridFontSize * dpi + 25.0) / 50.0));
    theme.BackgroundColor = editorColor_;
    theme.BackgroundType = backgroundType_;
    if (backgroundType_ == TBackgroundType::btPicture) {
        // The picture file is read into the theme only for a picture background; a colour
        // background leaves the copied theme's picture handling alone.
        theme.LoadPictureFromFile(picturePath_);
    }
    return theme;
}

void TfrmThemeEditor::ConfirmTheme() {
    // Checked before anything changes, so a bad entry leaves the running theme and the
    // screens as they were.
    auto edited = EditedTheme();
    if (!edited) {
        const QString message = QStringLiteral("'%1' is not a valid integer value")
                                    .arg(Field(QStringLiteral("edtGridFontSize"))->text());
        if (ShowError) {
            ShowError(message);
        } else {
            TfrmMessage notice(this, 0, message);
            notice.exec();
        }
        return;
    }
    if (BeforeThemeChange) {
        // The callback still sees the old theme, because the assignment follows.
        BeforeThemeChange(running_);
    }
    running_ = *edited;
    // A failed write is logged by the theme; the running theme still changes for this run.
    (void)running_.SaveThemeToFile(resourcesFolder_ / "Default.postheme");
    // The button size is taken only on OK and is not validated. A blank or invalid entry becomes
    // 0, which switches the setting off.
    buttonSize_.Height = WholeNumber(Field(QStringLiteral("edtCustomButtonHeight"))).value_or(0);
    buttonSize_.Width = WholeNumber(Field(QStringLiteral("edtCustomButtonWidth"))).value_or(0);
    if (AfterThemeChange) {
        AfterThemeChange(running_);
    }
    // accept() is reached only on the valid path, so an invalid grid size keeps the dialog open.
    accept();
}

void TfrmThemeEditor::LoadTheme() {
    const QString filter = QStringLiteral("*.postheme");
    const QString fileName =
        PickOpenFile ? PickOpenFile(FolderText(resourcesFolder_), filter)
                     : QFileDialog::getOpenFileName(this, Tr("Naloži temo"),
                                                    FolderText(resourcesFolder_), filter);
    if (fileName.isEmpty()) {
        return;
    }
    (void)working_.LoadThemeFromFile(fileName.toStdString());
    ShowSamples(working_);
    editorColor_ = working_.BackgroundColor;
    backgroundType_ = working_.BackgroundType;
    picturePath_ = working_.BackgroundPictureFileName;
    PaintEditorBackground();
    TThemePainter::ColorEdits(this, working_);
}

void TfrmThemeEditor::SaveTheme() {
    // Same check as OK, but with ShowError unset this path returns without any message.
    auto edited = EditedTheme();
    if (!edited) {
        if (ShowError) {
            ShowError(QStringLiteral("'%1' is not a valid integer value")
                          .arg(Field(QStringLiteral("edtGridFontSize"))->text()));
        }
        return;
    }
    const QString filter = QStringLiteral("*.postheme");
    QString fileName = PickSaveFile
                           ? PickSaveFile(FolderText(resourcesFolder_), filter)
                           : QFileDialog::getSaveFileName(this, Tr("Shrani temo"),
                                                          FolderText(resourcesFolder_), filter);
    if (fileName.isEmpty()) {
        return;
    }
    // A missing extension is appended, so "night" becomes "night.postheme", while "NIGHT.POSTHEME"
    // is left as typed.
    if (!fileName.endsWith(QStringLiteral(".postheme"), Qt::CaseInsensitive)) {
        fileName += QStringLiteral(".postheme");
    }
    (void)edited->SaveThemeToFile(fileName.toStdString());
}

void TfrmThemeEditor::ChooseBackgroundColor() {
    std::optional<TColor> chosen;
    if (PickColor) {
        chosen = PickColor(editorColor_);
    } else {
        const QColor picked = QColorDialog::getColor(TThemePainter::ToQColor(editorColor_), this);
        if (picked.isValid()) {
            chosen = TThemePainter::FromQColor(picked);
        }
    }
    if (!chosen) {
        return;
    }
    editorColor_ = *chosen;
    // Choosing a colour switches the background to colour. picturePath_ is kept, but it is ignored
    // until a picture is chosen again.
    backgroundType_ = TBackgroundType::btColor;
    PaintEditorBackground();
}

// The picture is picked from documentsFolder_, not the resources folder. The path is not checked
// here; a file that fails to load just hides the preview.
void TfrmThemeEditor::ChooseBackgroundPicture() {
    const QString filter = QStringLiteral("*.bmp *.jpg");
    const QString fileName =
        PickOpenFile
            ? PickOpenFile(FolderText(documentsFolder_), filter)
            : QFileDialog::getOpenFileName(this, Tr("Slika"), FolderText(documentsFolder_), filter);
    if (fileName.isEmpty()) {
        return;
    }
    picturePath_ = fileName.toStdString();
    backgroundType_ = TBackgroundType::btPicture;
    PaintEditorBackground();
}

bool TfrmThemeEditor::HandleKey(QKeyEvent* event) {
    // Escape rejects without touching running_. Any other key returns false so the base class can
    // handle it.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    return false;
}

} // namespace vesk
