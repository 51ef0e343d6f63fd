/*
 * A floor-plan dialog that draws one tile per source row of rules_ on the plan widget. It lets the
 * user choose a source or, with the edit right, move, resize, copy, delete and recolour them. The
 * plan is read once, shortly after the first show. BuildTiles recreates every tile from
 * rules_.Rows() and PlaceTiles positions them with TFloorPlanGeometry, again whenever the plan
 * resizes. The dialog filters the plan's and each tile's events: outside edit mode a release on a
 * tile asks rules_.Choose and accepts with its result, while in edit mode presses, moves, releases
 * and double taps edit the source through rules_.
 */
#include "pos/TfrmPosSelectSource.h"

#include "data/TMoneyFormatter.h"
#include "pos/TColorRules.h"
#include "pos/TThemeManager.h"
#include "pos/TThemePainter.h"
#include "pos/TTouchTile.h"
#include "pos/Tr.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vesk {
namespace {

/// The plan's colour in edit mode.
constexpr TColor kEditColor = 0x1F1F1F;
/// A source without a readable colour.
constexpr TColor kDefaultSourceColor = 0x008000;

// An invalid colour means the dialog was cancelled, which comes back as no colour.
std::optional<TColor> PickColor(QWidget* owner, TColor current) {
    const QColor chosen = QColorDialog::getColor(TThemePainter::ToQColor(current), owner);
    if (!chosen.isValid())
        return std::nullopt;
    return TColorCodec::FromRgb(chosen.red(), chosen.green(), chosen.blue());
}

// The window colour fills the background only while auto fill is on.
void Paint(QWidget& widget, TColor color) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, TThemePainter::ToQColor(color));
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

} // namespace

TfrmPosSelectSource::TfrmPosSelectSource(QWidget* owner, IFloorPlanServices& services,
                                         IDocListPrompts& prompts, const TPosRights& rights,
                                         int orderDocTypeId)
    : TfrmPosTemplate(owner, Tr("Izberi mizo"), QStringLiteral("frmPosSelectSource"))
    , rules_(services, prompts, rights, orderDocTypeId)
    , chooseColor_(PickColor) {
    plan_ = new QWidget(this);
    plan_->setObjectName(QStringLiteral("pnlPlan"));
    plan_->installEventFilter(this);
    Body()->addWidget(plan_, 1);

    auto* hintLine = new QHBoxLayout;
    for (const char* hint :
         {"CTRL+klik na gumb za kloniranje vira", "SHIFT+miška za spreminjanje velikosti gumba",
          "Povleci vir izven okvirja, da ga brišeš", "Dvoklik gumba za nastaviti barvo"}) {
        auto* label = new QLabel(Tr(hint), this);
        label->setWordWrap(true);
        label->hide();
        hints_.push_back(label);
        hintLine->addWidget(label);
    }
    Body()->addLayout(hintLine);

    auto* tiles = new QHBoxLayout;
    edit_ = MakeTile(Tr("Urejanje virov"), TThemeManager::kMarkerButton5, this);
    edit_->setObjectName(QStringLiteral("btnEdit"));
    edit_->setCheckable(true);
    edit_->setEnabled(rules_.MayEdit());
    add_ = MakeTile(Tr("Dodaj"), TThemeManager::kMarkerButton4, this);
    add_->setObjectName(QStringLiteral("btnAdd"));
    add_->hide();
    cancel_ = MakeTile(Tr("Opusti"), TThemeManager::kMarkerClose, this);
    cancel_->setObjectName(QStringLiteral("btnCancel"));
    for (auto* tile : {edit_, add_, cancel_}) {
        tile->setMinimumHeight(80);
        tiles->addWidget(tile);
    }
    Body()->addLayout(tiles);
    connect(edit_, &TTouchTile::toggled, this, &TfrmPosSelectSource::SetEditMode);
    connect(add_, &TTouchTile::clicked, this, [this] {
        // A new source takes the edit tile's colour; the tiles are rebuilt only when the rules
        // accept it.
        if (rules_.AddSource(TColorCodec::ToText(edit_->Color())))
            BuildTiles();
    });
    connect(cancel_, &TTouchTile::clicked, this, &QDialog::reject);
    resize(1024, 768);
}

TfrmPosSelectSource::~TfrmPosSelectSource() = default;

void TfrmPosSelectSource::showEvent(QShowEvent* event) {
    TfrmPosTemplate::showEvent(event);
    // Reading runs once, from the event loop about 10 ms after the first show event, so later
    // shows do not read the plan again.
    if (!read_) {
        read_ = true;
        QTimer::singleShot(10, this, [this] { ReadPlan(); });
    }
}

void TfrmPosSelectSource::ReadPlan() {
    // Set here too, so a direct call before the window is shown stops showEvent from scheduling a
    // second read.
    read_ = true;
    rules_.Read();
    BuildTiles();
}

void TfrmPosSelectSource::SetEditMode(bool on) {
    // Without the edit right the mode is forced off whatever the tile says.
    on = on && rules_.MayEdit();
    editMode_ = on;
    // setChecked emits toggled, which calls this method again with the same value; this check ends
    // that second call without another round.
    if (edit_->isChecked() != on)
        edit_->setChecked(on);
    add_->setVisible(on);
    for (auto* hint : hints_)
        hint->setVisible(on);
    if (on)
        Paint(*plan_, kEditColor);
    else
        plan_->setAutoFillBackground(false);
}

TTouchTile* TfrmPosSelectSource::TileOf(int sourceId) const {
    const auto found = tiles_.find(sourceId);
    return found == tiles_.end() ? nullptr : found->second;
}

TPlanSize TfrmPosSelectSource::PlanSize() const {
    return {plan_->width(), plan_->height()};
}

TPlanSize TfrmPosSelectSource::FallbackSize() const {
    return {cancel_->width(), cancel_->height()};
}

TTileRect TfrmPosSelectSource::RectOf(const QWidget& tile) {
    return {tile.x(), tile.y(), tile.width(), tile.height()};
}

void TfrmPosSelectSource::BuildTiles() {
    // deleteLater rather than delete, because this can run from TileMouse while Qt is still
    // delivering a tile's own mouse release to it.
    for (auto& [id, tile] : tiles_)
        tile->deleteLater();
    tiles_.clear();
    // The theme's font size, or 14 when it is not positive; captions use it plus 4.
    const int fontSize = Theme().ResourceFontSize > 0 ? Theme().ResourceFontSize : 14;
    for (const auto& row : rules_.Rows()) {
        auto* tile = new TTouchTile(QString::fromStdString(row.Source.Description), plan_);
        tile->setObjectName(QStringLiteral("source%1").arg(row.Source.Id));
        tile->setProperty("sourceId", row.Source.Id);
        tile->setToolTip(QString::fromStdString(row.Source.Description));
        // A colour text that cannot be read falls back to kDefaultSourceColor, and the caption
        // colour follows from the background.
        const TColor color = TColorCodec::FromText(row.Source.Color).value_or(kDefaultSourceColor);
        tile->SetColor(color);
        tile->SetTextColor(TColorRules::TextColorFor(color));
        tile->SetCaptionPointSize(fontSize + 4);
        // Only a table whose order has a total shows who opened it and what it holds.
        if (!row.SumRetailTax.IsZero())
            tile->SetSubCaption(
                QString::fromStdString(row.UserEntry) + QLatin1Char('\n')
                + QString::fromStdString(TMoneyFormatter::ToOperator(row.SumRetailTax))
                + QStringLiteral(" EUR\n") + QString::fromStdString(row.NotesEx));
        tile->installEventFilter(this);
        tile->show();
        tiles_[row.Source.Id] = tile;
    }
    PlaceTiles();
}

void TfrmPosSelectSource::PlaceTiles() {
    for (const auto& row : rules_.Rows()) {
        auto* tile = TileOf(row.Source.Id);
        if (!tile)
            continue;
        // ToPixels turns the stored position into pixels on the current plan, with the cancel
        // tile's size as fallback, and FitToPlan keeps the result inside the plan.
        const TTileRect rect = TFloorPlanGeometry::FitToPlan(
            TFloorPlanGeometry::ToPixels(row.Source, PlanSize(), FallbackSize()), PlanSize());
        tile->setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
    }
}

bool TfrmPosSelectSource::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plan_ && event->type() == QEvent::Resize) {
        PlaceTiles();
        return false;
    }
    // Only tiles that are children of the plan go to TileMouse; other watched objects fall through
    // to the base filter.
    if (auto* tile = qobject_cast<TTouchTile*>(watched); tile && tile->parent() == plan_)
        return TileMouse(*tile, event);
    return TfrmPosTemplate::eventFilter(watched, event);
}

bool TfrmPosSelectSource::TileMouse(TTouchTile& tile, QEvent* event) {
    const int id = tile.property("sourceId").toInt();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Outside edit mode, or with another button, the press goes on to the tile unchanged.
        if (!editMode_ || mouse->button() != Qt::LeftButton)
            return false;
        oldPos_ = mouse->globalPosition().toPoint();
        moved_ = false;
        // Ctrl + tap copies: no drag begins.
        isMoving_ = !mouse->modifiers().testFlag(Qt::ControlModifier);
        return true;
    }
    case QEvent::MouseMove: {
        if (!editMode_ || !isMoving_)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint now = mouse->globalPosition().toPoint();
        TTileRect rect = RectOf(tile);
        // Shift resizes towards the cursor's point in plan coordinates; otherwise the tile moves
        // by the distance since the last move event.
        if (mouse->modifiers().testFlag(Qt::ShiftModifier)) {
            const QPoint inPlan = plan_->mapFromGlobal(now);
            rect = TFloorPlanGeometry::Resized(rect, inPlan.x(), inPlan.y());
        } else {
            rect = TFloorPlanGeometry::Moved(rect, now.x() - oldPos_.x(), now.y() - oldPos_.y());
        }
        tile.setGeometry(rect.Left, rect.Top, rect.Width, rect.Height);
        oldPos_ = now;
        moved_ = true;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!editMode_) {
            // A choice needs a left release still inside the tile; a press that slid off the tile
            // chooses nothing.
            if (mouse->button() == Qt::LeftButton
                && tile.rect().contains(mouse->position().toPoint()))
                if (const auto chosen = rules_.Choose(id)) {
                    result_ = chosen->first;
                    resultDescription_ = QString::fromStdString(chosen->second);
                    accept();
                }
            return false;
        }
        const bool wasMoving = isMoving_;
        isMoving_ = false;
        // A Ctrl press started no drag, so a Ctrl release with no movement copies the source.
        if (mouse->modifiers().testFlag(Qt::ControlModifier) && !moved_) {
            if (rules_.CopySource(id))
                BuildTiles();
            return true;
        }
        if (!wasMoving || !moved_)
            return true; // a plain tap in edit mode does nothing
        // The rules decide the drop: a deleted source rebuilds all tiles, otherwise the tile takes
        // the rectangle the rules hand back.
        const auto release = rules_.Release(id, RectOf(tile), PlanSize());
        if (release.Outcome == TFloorPlan::TRelease::TOutcome::Deleted)
            BuildTiles();
        else
            tile.setGeometry(release.Tile.Left, release.Tile.Top, release.Tile.Width,
                             release.Tile.Height);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        if (!editMode_)
            return false;
        // With no picker set, or a cancelled picker, nothing changes.
        const auto color = chooseColor_ ? chooseColor_(this, tile.Color()) : std::nullopt;
        // The tile is recoloured only once the rules have stored the new colour.
        if (color && rules_.SetColor(id, TColorCodec::ToText(*color))) {
            tile.SetColor(*color);
            tile.SetTextColor(TColorRules::TextColorFor(*color));
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace vesk
