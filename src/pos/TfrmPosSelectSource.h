#pragma once

// "Izberi mizo": the floor plan. Every order source is a tile at its stored place with its
// open order's total; a tap chooses the table. In edit mode power users drag, resize (Shift),
// copy (Ctrl), colour (double tap), add and delete (drag off the plan) tables. The rules live
// in TFloorPlan and TFloorPlanGeometry; the dialog moves the tiles and forwards the gestures.

#include "pos/TfrmPosTemplate.h"
#ifndef Q_MOC_RUN
#include "pos/TColorCodec.h"
#include "sale/TFloorPlan.h"
#endif

#include <QPoint>

#include <functional>
#include <map>
#include <optional>

class QLabel;

namespace vesk {

class TTouchTile;

class TfrmPosSelectSource : public TfrmPosTemplate {
    Q_OBJECT
public:
    /// Opens the platform's colour picker on a colour; none when cancelled.
    using TColorChooser = std::function<std::optional<TColor>(QWidget* owner, TColor current)>;

    /// None is owned; all must outlive the dialog. `orderDocTypeId` is
    /// `DefaultSourceDocTypeId`.
    TfrmPosSelectSource(QWidget* owner, IFloorPlanServices& services, IDocListPrompts& prompts,
                        const TPosRights& rights, int orderDocTypeId);
    ~TfrmPosSelectSource() override;

    /// The chosen source after OK.
    [[nodiscard]] int Result() const { return result_; }
    [[nodiscard]] QString ResultDescription() const { return resultDescription_; }

    /// Reads the sources and rebuilds the tiles (the dialog does it 10 ms after opening).
    void ReadPlan();
    /// Switches edit mode as the "Urejanje virov" tile does; ignored without the right.
    void SetEditMode(bool on);
    [[nodiscard]] bool EditMode() const { return editMode_; }
    [[nodiscard]] QWidget* Plan() const { return plan_; }
    /// The tile of a source; null when there is none.
    [[nodiscard]] TTouchTile* TileOf(int sourceId) const;
    void SetColorChooser(TColorChooser chooser) { chooseColor_ = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildTiles();
    void PlaceTiles();
    [[nodiscard]] TPlanSize PlanSize() const;
    [[nodiscard]] TPlanSize FallbackSize() const;
    [[nodiscard]] static TTileRect RectOf(const QWidget& tile);
    bool TileMouse(TTouchTile& tile, QEvent* event);

    TFloorPlan rules_;
    QWidget* plan_ = nullptr;
    TTouchTile* edit_ = nullptr;
    TTouchTile* add_ = nullptr;
    TTouchTile* cancel_ = nullptr;
    std::vector<QLabel*> hints_;
    std::map<int, TTouchTile*> tiles_;
    TColorChooser chooseColor_;
    int result_ = 0;
    QString resultDescription_;
    bool editMode_ = false;
    bool isMoving_ = false;
    bool moved_ = false;
    bool read_ = false;
    QPoint oldPos_;
};

} // namespace vesk
