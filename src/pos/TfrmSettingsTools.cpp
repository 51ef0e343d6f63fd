/*
 * Editor for the list of external tools kept in an ini file. The tools are read once in the
 * constructor and edited in memory: a tap on a row opens the tool editor through RunDialog and, on
 * OK, replaces that row. "Shrani" writes the whole list back and accepts; cancelling leaves the
 * file as it was.
 */
#include "pos/TfrmSettingsTools.h"

#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmPosEditTool.h"
#include "pos/Tr.h"
#include "sale/TToolsIni.h"

#include <QHBoxLayout>
#include <QListWidget>

namespace vesk {

TfrmSettingsTools::TfrmSettingsTools(QWidget* owner, std::filesystem::path iniFile,
                                     std::filesystem::path resourcesFolder,
                                     std::filesystem::path documentsFolder)
    : TfrmPosTemplate(owner, Tr("Urejanje zunanjih programov"), QStringLiteral("frmSettingsTools"))
    , RunDialog([](QDialog& dialog) { return dialog.exec(); })
    , iniFile_(std::move(iniFile))
    , resources_(std::move(resourcesFolder))
    , documents_(std::move(documentsFolder))
    , tools_(TToolsIni::Read(iniFile_))
    , list_(new QListWidget(this)) {
    list_->setObjectName(QStringLiteral("lstTools"));
    QFont large = list_->font();
    large.setPointSize(16);
    list_->setFont(large);
    Body()->addWidget(list_, 1);
    AddConfirmTiles([this] { Save(); }, {.ConfirmCaption = Tr("Shrani"),
                                         .ConfirmName = QStringLiteral("btnSave"),
                                         .Stretch = true});
    // The item's row indexes `tools_` directly, because FillList adds one item per tool in the
    // same order.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { EditRow(list_->row(item)); });
    FillList();
    resize(640, 520);
}

void TfrmSettingsTools::FillList() {
    list_->clear();
    for (const auto& tool : tools_)
        list_->addItem(QString::fromStdString(tool.Description));
}

void TfrmSettingsTools::EditRow(int row) {
    if (row < 0 || row >= static_cast<int>(tools_.size()))
        return;
    TfrmPosEditTool editor(this, tools_[static_cast<std::size_t>(row)], resources_, documents_);
    // The editor gets a copy of the row; only an accepted editor changes `tools_`.
    if (RunDialog(editor) != QDialog::Accepted)
        return;
    tools_[static_cast<std::size_t>(row)] = editor.Tool();
    // Refilling clears the list and its selection, so the edited row is made current again.
    FillList();
    list_->setCurrentRow(row);
}

void TfrmSettingsTools::Save() {
    // A file that cannot be written is logged; the operator can do nothing about it here.
    (void)TToolsIni::Write(iniFile_, tools_);
    accept();
}

} // namespace vesk
