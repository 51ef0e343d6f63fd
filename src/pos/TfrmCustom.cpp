/*
 * Offers a panel of tool tiles that does not block, read from the tools ini file, plus a tile that
 * opens the tools editor. FillButtons reads the definitions into tools_ and sets each tile's
 * caption and enabled state. A tile click goes to ExecuteTool, which prepares the launch and
 * passes it to the replaceable Launch hook. Show places and raises the panel and starts a
 * single-shot timer that hides it, and hideEvent stops that timer whenever the panel hides.
 */
#include "pos/TfrmCustom.h"

#include "log/Log.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"
#include "pos/TfrmSettingsTools.h"
#include "pos/Tr.h"
#include "sale/TToolsIni.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QUrl>

namespace vesk {

TfrmCustom::TfrmCustom(QWidget* owner, TCustomToolsContext context)
    : TfrmPosTemplate(owner, QString(), QStringLiteral("frmCustom"))
    , Launch(&TfrmCustom::StartTool)
    , RunDialog([](QDialog& dialog) { return dialog.exec(); })
    , context_(std::move(context))
    , hideTimer_(new QTimer(this)) {
    setModal(false);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    // Tiles fill three to a row: tile n goes to row (n-1)/3, column (n-1)%3, so tile 4 sits at row
    // 1, column 0. The edit tile is placed at row 1, column 2.
    for (int number = 1; number <= TToolsIni::kTileCount; ++number) {
        auto* tile = MakeTile(QString(), TThemeManager::kMarkerButton5, this);
        tile->setObjectName(QStringLiteral("btnTool%1").arg(number));
        tile->setMinimumSize(160, 90);
        grid->addWidget(tile, (number - 1) / 3, (number - 1) % 3);
        connect(tile, &TTouchTile::clicked, this, [this, number] { ExecuteTool(number); });
    }
    auto* edit = MakeTile(Tr("Uredi pripomočke"), TThemeManager::kMarkerButton3, this);
    edit->setObjectName(QStringLiteral("btnEditTools"));
    edit->setMinimumSize(160, 90);
    grid->addWidget(edit, 1, 2);
    connect(edit, &TTouchTile::clicked, this, &TfrmCustom::EditTools);
    Body()->addLayout(grid);
    hideTimer_->setSingleShot(true);
    hideTimer_->setInterval(kHideAfterMs);
    connect(hideTimer_, &QTimer::timeout, this, &QWidget::hide);
    resize(560, 240);
    FillButtons();
}

void TfrmCustom::FillButtons() {
    // The ini is read again on every call, and the loop then expects tools_ to hold an entry for
    // each tile number. A tool with an empty Execute leaves its tile disabled.
    tools_ = TToolsIni::Read(context_.IniFile);
    for (int number = 1; number <= TToolsIni::kTileCount; ++number) {
        auto* tile = findChild<TTouchTile*>(QStringLiteral("btnTool%1").arg(number));
        const TToolDefinition& tool = tools_[static_cast<std::size_t>(number - 1)];
        tile->setText(QString::fromStdString(tool.Description));
        tile->setEnabled(!tool.Execute.empty());
    }
}

void TfrmCustom::Show(int x, int y) {
    // Edit rights are applied again on every Show, not only once.
    if (auto* edit = findChild<TTouchTile*>(QStringLiteral("btnEditTools")))
        edit->setEnabled(context_.CanEdit);
    move(x, y);
    show();
    raise();
    // start() restarts a running timer, so each Show gives the full delay again.
    hideTimer_->start();
}

void TfrmCustom::ExecuteTool(int number) {
    // Rejects a number outside the tools read, which a direct call could pass.
    if (number < 1 || number > static_cast<int>(tools_.size()))
        return;
    const TToolDefinition& tool = tools_[static_cast<std::size_t>(number - 1)];
    if (!tool.Execute.empty()) {
        const TToolLaunch launch =
            TExternalTool::Prepare(tool, context_.User, context_.ToolsFolder);
        if (Launch)
            (void)Launch(launch);
    }
    // The panel hides whether or not a tool was set or started.
    hide();
}

void TfrmCustom::EditTools() {
    if (!context_.CanEdit)
        return;
    // The panel hides before the modal editor runs. The editor gets the same RunDialog hook, and
    // the tiles are read again afterwards whatever the editor returned.
    hide();
    TfrmSettingsTools editor(this, context_.IniFile, context_.ResourcesFolder,
                             context_.DocumentsFolder);
    editor.RunDialog = RunDialog;
    (void)RunDialog(editor);
    FillButtons();
}

// Logs the target at level 1 before trying it. A kind that the switch does not handle leaves
// started false.
bool TfrmCustom::StartTool(const TToolLaunch& launch) {
    const QString target = QString::fromStdString(launch.Target);
    LogMessage(1, "(Execute) " + launch.Target);
    bool started = false;
    switch (launch.Kind) {
    case TToolKind::Program: {
        QStringList arguments;
        for (const auto& argument : launch.Arguments)
            arguments << QString::fromStdString(argument);
        // Started directly: the arguments reach the program exactly as they are.
        started = QProcess::startDetached(target, arguments);
        break;
    }
    case TToolKind::Document:
        started = QDesktopServices::openUrl(QUrl::fromLocalFile(target));
        break;
    case TToolKind::WebAddress:
        // An address that does not parse in strict mode gives an invalid URL, which fails to open
        // and is logged.
        started = QDesktopServices::openUrl(
            QUrl::fromEncoded(QByteArray::fromStdString(launch.Target), QUrl::StrictMode));
        break;
    }
    if (!started)
        LogMessage(4, "(Execute) \"" + launch.Target + "\" could not be opened");
    return started;
}

void TfrmCustom::hideEvent(QHideEvent* event) {
    hideTimer_->stop();
    TfrmPosTemplate::hideEvent(event);
}

} // namespace vesk
