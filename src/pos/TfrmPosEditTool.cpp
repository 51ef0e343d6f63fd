/*
 * A dialog for editing one tool definition: three line edits and two checkable tiles, "Skrij" and
 * "Kopiraj v vire", whose checked state shows as a ✓ sub-caption. A "..." tile fills the file
 * field through PickFile. Tool() builds a TToolDefinition from the fields. When the dialog is
 * accepted with the copy tile checked, done() copies the file into the resources folder under a
 * busy indicator and writes the returned path into the file field before the dialog closes.
 */
#include "pos/TfrmPosEditTool.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosProgress.h"
#include "pos/Tr.h"
#include "sale/TToolsIni.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace vesk {

TfrmPosEditTool::TfrmPosEditTool(QWidget* owner, const TToolDefinition& tool,
                                 std::filesystem::path resourcesFolder,
                                 std::filesystem::path documentsFolder)
    : TfrmPosTemplate(owner, Tr("Urejanje orodja"), QStringLiteral("frmPosEditTool"))
    , PickFile([this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, Tr("Datoteka"), folder);
    })
    , resources_(std::move(resourcesFolder))
    , documents_(std::move(documentsFolder))
    , description_(new QLineEdit(QString::fromStdString(tool.Description), this))
    , target_(new QLineEdit(QString::fromStdString(tool.Execute), this))
    , params_(new QLineEdit(QString::fromStdString(tool.Params), this))
    , hidden_(MakeTile(Tr("Skrij"), TThemeManager::kMarkerButton2, this))
    , copy_(MakeTile(Tr("Kopiraj\nv vire"), TThemeManager::kMarkerButton2, this)) {
    description_->setObjectName(QStringLiteral("edtDescription"));
    target_->setObjectName(QStringLiteral("edtTarget"));
    params_->setObjectName(QStringLiteral("edtParams"));
    hidden_->setObjectName(QStringLiteral("btnHidden"));
    copy_->setObjectName(QStringLiteral("btnCopyToResources"));
    for (TTouchTile* tile : {hidden_, copy_}) {
        tile->setCheckable(true);
        // Each toggle refreshes that tile's check mark.
        connect(tile, &TTouchTile::toggled, this, [tile] { ShowState(tile); });
    }
    hidden_->setChecked(tool.Hidden);
    // Explicit calls are needed because setChecked(false) on an unchecked tile emits no toggled
    // signal; copy_ always starts unchecked.
    ShowState(hidden_);
    ShowState(copy_);

    QFont large = font();
    large.setPointSize(16);
    auto* grid = new QGridLayout;
    int row = 0;
    for (const auto& [caption, field] :
         {std::pair{"Opis", description_}, std::pair{"Datoteka", target_},
          std::pair{"Parametri", params_}}) {
        auto* label = new QLabel(Tr(caption), this);
        label->setFont(large);
        field->setFont(large);
        field->setMinimumHeight(44);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        ++row;
    }
    auto* browse = MakeTile(QStringLiteral("..."), TThemeManager::kMarkerButton3, this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setMinimumSize(56, 44);
    // Row 1, column 2 puts the "..." tile beside the "Datoteka" field.
    grid->addWidget(browse, 1, 2);
    connect(browse, &TTouchTile::clicked, this, [this] {
        // The dialog opens in the documents folder. An empty name, as on cancel, keeps the field
        // as it was.
        const QString file = PickFile(QString::fromStdString(documents_.string()));
        if (!file.isEmpty())
            target_->setText(file);
    });
    Body()->addLayout(grid);

    AddConfirmTiles(
        {}, {.ConfirmName = QStringLiteral("btnOk"), .Leading = {hidden_, copy_}, .Stretch = true});
    resize(760, 380);
}

void TfrmPosEditTool::ShowState(TTouchTile* tile) {
    tile->SetSubCaption(tile->isChecked() ? QStringLiteral("✓") : QString());
}

TToolDefinition TfrmPosEditTool::Tool() const {
    TToolDefinition tool;
    tool.Description = description_->text().toStdString();
    tool.Execute = target_->text().toStdString();
    tool.Params = params_->text().toStdString();
    tool.Hidden = hidden_->isChecked();
    return tool;
}

void TfrmPosEditTool::done(int result) {
    // The copy happens only on accept with the copy tile checked. Tool() read after that returns
    // the copied path.
    if (result == QDialog::Accepted && copy_->isChecked()) {
        const std::string source = target_->text().toStdString();
        std::optional<std::string> copied;
        TfrmPosProgress::RunBusy(this, Tr("Kopiranje datoteke..."),
                                 [&] { copied = TToolsIni::CopyToResources(source, resources_); });
        if (copied)
            target_->setText(QString::fromStdString(*copied));
    }
    // The base done runs in every case, so accept and reject still close the dialog.
    TfrmPosTemplate::done(result);
}

} // namespace vesk
