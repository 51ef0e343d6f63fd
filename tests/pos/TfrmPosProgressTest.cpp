/*
 * Checks the two looks of the progress dialog, a title label or a progress bar, and that RunBusy
 * keeps a TfrmPosProgress visible only while its step runs.
 */
#include "pos/TfrmPosProgress.h"

#include "PosDialogFixture.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>

namespace vesk {
namespace {

using TfrmPosProgressTest = test::PosDialogTest;

TEST_F(TfrmPosProgressTest, TitleOrProgressBar) {
    // An empty title falls back to the default text; false shows the label and hides the bar.
    TfrmPosProgress plain(nullptr, QString(), false);
    EXPECT_EQ(plain.Title(), QStringLiteral("Trenutek prosim..."));
    EXPECT_TRUE(plain.TitleLabel()->isVisibleTo(&plain));
    EXPECT_FALSE(plain.Progress()->isVisibleTo(&plain));

    TfrmPosProgress bar(nullptr, QStringLiteral("Kopiranje datoteke..."), true);
    EXPECT_FALSE(bar.TitleLabel()->isVisibleTo(&bar));
    EXPECT_TRUE(bar.Progress()->isVisibleTo(&bar));
    // SetProgress(3, 10) sets the bar's value to 3 of a maximum of 10.
    bar.SetProgress(3, 10);
    EXPECT_EQ(bar.Progress()->value(), 3);
    EXPECT_EQ(bar.Progress()->maximum(), 10);
}

// The busy window is up while the step runs and gone afterwards.
TEST_F(TfrmPosProgressTest, BusyWindowSurroundsTheStep) {
    bool visibleDuringStep = false;
    // The step searches the top-level widgets for a visible TfrmPosProgress, since RunBusy hands
    // out no pointer to it.
    TfrmPosProgress::RunBusy(nullptr, QStringLiteral("Kopiranje datoteke..."), [&] {
        for (auto* widget : QApplication::topLevelWidgets()) {
            auto* busy = qobject_cast<TfrmPosProgress*>(widget);
            visibleDuringStep = visibleDuringStep || (busy && busy->isVisible());
        }
    });
    EXPECT_TRUE(visibleDuringStep);
    for (auto* widget : QApplication::topLevelWidgets()) {
        auto* busy = qobject_cast<TfrmPosProgress*>(widget);
        EXPECT_FALSE(busy && busy->isVisible());
    }
}

} // namespace
} // namespace vesk
