#pragma once

// Dialog tests run with the default theme and an in-memory layout store installed, the way
// the program installs its theme and INI-backed store at start-up.

#include "pos/TMemoryLayoutStore.h"
#include "pos/TPosEnvironment.h"
#include "pos/TThemeManager.h"
#include "pos/TTouchTile.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace vesk::test {

class PosDialogTest : public ::testing::Test {
protected:
    PosDialogTest() {
        theme_.SetDefaultTheme();
        TPosEnvironment::Install(&theme_, &layouts_);
    }
    ~PosDialogTest() override { TPosEnvironment::Install(nullptr, nullptr); }

    /// Taps the tile named `objectName` inside `dialog`; fails the test when there is none.
    static void Tap(QWidget& dialog, const char* objectName) {
        auto* tile = dialog.findChild<TTouchTile*>(QString::fromLatin1(objectName));
        ASSERT_NE(tile, nullptr) << "no tile " << objectName;
        ASSERT_TRUE(tile->isVisibleTo(&dialog)) << objectName << " is hidden";
        QTest::mouseClick(tile, Qt::LeftButton);
    }

    /// Taps the keypad tile with `caption`.
    static void TapCaption(QWidget& dialog, const QString& caption) {
        for (auto* tile : dialog.findChildren<TTouchTile*>()) {
            if (tile->text() == caption && tile->isVisibleTo(&dialog)) {
                QTest::mouseClick(tile, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no tile " << caption.toStdString();
    }

    TThemeManager theme_;
    TMemoryLayoutStore layouts_;
};

} // namespace vesk::test
