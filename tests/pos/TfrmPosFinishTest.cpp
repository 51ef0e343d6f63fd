// The till-closing screens on the real journal: the list and its rules, the close through
// its dialogs, the counted amounts, the till target, manual movements and the counters.

#include "pos/TfrmPosFinish.h"

#include "SaleScreenFixture.h"
#include "journal/JournalFixtures.h"
#include "pos/TNumberField.h"
#include "pos/TfrmCounter.h"
#include "pos/TfrmPosFinishInput.h"
#include "pos/TfrmPosList.h"
#include "pos/TfrmPosOpening.h"
#include "pos/TfrmPosTransaction.h"
#include "pos/TfrmTest.h"
#include "sale/TTillCloseServices.h"

#include <QLineEdit>
#include <QListView>
#include <QTableWidget>

namespace vesk {
namespace {

class TfrmPosFinishTest : public test::JournalTest {
protected:
    TfrmPosFinishTest() {
        theme_.SetDefaultTheme();
        TPosEnvironment::Install(&theme_, &layouts_);
    }
    ~TfrmPosFinishTest() override { TPosEnvironment::Install(nullptr, nullptr); }

    void SetUp() override {
        JournalTest::SetUp();
        till_ = std::make_unique<test::TJournalTill>(Database().Params(), clock_, &events_);
        ASSERT_TRUE(till_->Ok);
        settings_.Login = "blagajna";
        settings_.FullName = "Blagajna Prva";
    }

    TTillCloseServices& Services() {
        // One for the whole test: screens and rules keep a reference to it. It reads only
        // the operator of the settings, which the tests do not change.
        if (!services_)
            services_ = std::make_unique<TTillCloseServices>(*till_->Pos, *till_->Tables, nullptr,
                                                             settings_);
        return *services_;
    }

    static void Tap(QWidget& dialog, const char* objectName) {
        if (!dialog.isVisible())
            dialog.show();
        auto* tile = dialog.findChild<TTouchTile*>(QString::fromLatin1(objectName));
        ASSERT_NE(tile, nullptr) << "no tile " << objectName;
        QTest::mouseClick(tile, Qt::LeftButton);
    }
    static void TapCaption(QWidget& dialog, const QString& caption) {
        for (auto* tile : dialog.findChildren<TTouchTile*>()) {
            if (tile->text() == caption) {
                QTest::mouseClick(tile, Qt::LeftButton);
                return;
            }
        }
        ADD_FAILURE() << "no tile " << caption.toStdString();
    }
    static TTouchTile* Tile(QWidget& dialog, const char* objectName) {
        return dialog.findChild<TTouchTile*>(QString::fromLatin1(objectName));
    }

    TThemeManager theme_;
    TMemoryLayoutStore layouts_;
    TTillCloseSettings settings_;
    std::unique_ptr<test::TJournalTill> till_;
    std::unique_ptr<TTillCloseServices> services_;
    test::TScriptedPrompts prompts_;
};

// The list shows every station's rows newest first with a print action on each, and the
// till status under it; narrow screens lose the cash and card columns and the paging, and
// an operator who may not see the status sees neither list nor status (a power user does).
TEST_F(TfrmPosFinishTest, ListAndWhatEachOperatorSees) {
    Exec("INSERT INTO pos_log (ID, BOOK_TYPE, BOOK_ID, WORKSTATION_ID, DATE_ENTRY, `USER`, "
         "VALUE_TOTAL, VALUE_CASH, VALUE_CASH_OUT, NOTES) VALUES "
         "(1, 'BP', 1, 1, '2030-06-14 20:00', 'blagajna', 30, 30, 0, 'Dnevni inkaso'), "
         "(2, 'BI', 1, 2, '2030-06-15 09:00', 'blagajna', 0, 0, 12.5, 'Banka')");
    TfrmPosFinish wide(nullptr, Services(), settings_, 1920, nullptr, &prompts_);
    wide.Refresh();
    ASSERT_EQ(wide.List()->rowCount(), 2);
    EXPECT_EQ(wide.List()->item(0, TfrmPosFinish::colId)->text(), QStringLiteral("2"));
    EXPECT_EQ(wide.List()->item(0, TfrmPosFinish::colNotes)->text(), QStringLiteral("Banka"));
    EXPECT_EQ(wide.List()->item(1, TfrmPosFinish::colPrint)->text(), QStringLiteral("Izpiši"));
    EXPECT_EQ(wide.List()->currentRow(), 0);
    EXPECT_EQ(wide.TotalMoney(), M("17.50")) << "30 in, 12.50 out";
    EXPECT_EQ(wide.StatusText(), QStringLiteral("17,50"));
    EXPECT_FALSE(wide.List()->isColumnHidden(TfrmPosFinish::colCash));

    TfrmPosFinish narrow(nullptr, Services(), settings_, 1280, nullptr, &prompts_);
    EXPECT_TRUE(narrow.List()->isColumnHidden(TfrmPosFinish::colCash));
    EXPECT_TRUE(narrow.List()->isColumnHidden(TfrmPosFinish::colCards));
    EXPECT_TRUE(Tile(narrow, "btnBack")->isHidden());

    settings_.HidePosStatus = true;
    TfrmPosFinish hidden(nullptr, Services(), settings_, 1920, nullptr, &prompts_);
    EXPECT_TRUE(hidden.List()->isHidden());
    EXPECT_TRUE(Tile(hidden, "btnDayList")->isHidden());
    EXPECT_FALSE(Tile(hidden, "btnDayList")->isEnabled());
    EXPECT_EQ(hidden.width(), 740);
    settings_.SeesHiddenStatus = true;
    TfrmPosFinish power(nullptr, Services(), settings_, 1920, nullptr, &prompts_);
    EXPECT_FALSE(power.List()->isHidden());
}

// "Zaključi" through the dialogs: the trial shows the total and the status after the
// close, "Zaključi" there and "Da" to the question book the close, and the list shows it.
// With nothing to close "Zaključi" cannot be tapped and nothing is booked.
TEST_F(TfrmPosFinishTest, CloseThroughTheTrialDialog) {
    TfrmPosFinish empty(nullptr, Services(), settings_, 1920, nullptr, &prompts_);
    bool finishEnabled = true;
    prompts_.RunScript = [&](QDialog& dialog) {
        auto* trial = qobject_cast<TfrmTest*>(&dialog);
        EXPECT_NE(trial, nullptr);
        finishEnabled = trial && Tile(*trial, "btnFinish")->isEnabled();
        return int(QDialog::Rejected);
    };
    Tap(empty, "btnFinish");
    EXPECT_FALSE(finishEnabled) << "a trial total of 0 offers no close";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 0);

    AddSale({.Id = 1001, .Total = "12.20", .Paid = "12.20", .BaseHi = "10", .TaxHi = "2.20"});
    AddPayment(1001, 1001, "12.20", 1, "2030-06-15 10:00:00");
    TfrmPosFinish screen(nullptr, Services(), settings_, 1920, nullptr, &prompts_);
    QString total;
    QString status;
    prompts_.ConfirmAnswer = true;
    prompts_.RunScript = [&](QDialog& dialog) {
        auto* trial = qobject_cast<TfrmTest*>(&dialog);
        if (!trial)
            return int(QDialog::Rejected);
        total = trial->PaymentsTable()->item(0, 1)->text();
        status = trial->StatusText();
        Tap(*trial, "btnFinish");
        return trial->result();
    };
    Tap(screen, "btnFinish");
    EXPECT_EQ(total, QStringLiteral("12,20"));
    EXPECT_EQ(status, QStringLiteral("12,20"));
    EXPECT_TRUE(prompts_.Messages.contains(QStringLiteral("Želiš zaključiti blagajno?")));
    EXPECT_EQ(Value("SELECT VALUE_TOTAL FROM pos_log"), "12.2000");
    ASSERT_EQ(screen.List()->rowCount(), 1);
    EXPECT_EQ(screen.StatusText(), QStringLiteral("12,20"));
    EXPECT_TRUE(Tile(screen, "btnClose")->isEnabled()) << "the tiles come back after the close";
}

// The counted amounts: Enter in the cash field moves to the cards, Enter there is OK; the
// keypad types into the field that has the focus.
TEST_F(TfrmPosFinishTest, CountedAmountsMoveFromCashToCards) {
    TfrmPosFinishInput input(nullptr, QStringLiteral("Vpis inkasa"), 2, Money(), Money());
    input.show();
    QApplication::setActiveWindow(&input);
    QTest::keyClicks(input.CashField(), QStringLiteral("120,5"));
    QTest::keyClick(input.CashField(), Qt::Key_Return);
    EXPECT_EQ(input.result(), 0) << "the first Enter only moves on";
    EXPECT_EQ(input.focusWidget(), input.CardsField());
    input.CardsField()->selectAll();
    TapCaption(input, QStringLiteral("3"));
    TapCaption(input, QStringLiteral("4"));
    QTest::keyClick(input.CardsField(), Qt::Key_Return);
    EXPECT_EQ(input.result(), QDialog::Accepted);
    EXPECT_EQ(input.Cash(), M("120.5"));
    EXPECT_EQ(input.Cards(), M("34"));
}

// The till target books the difference, and nothing when the till already holds it; the
// cents note shows only when the cents are carried over.
TEST_F(TfrmPosFinishTest, TillTargetBooksTheDifferenceOnly) {
    TTillClose close(Services(), settings_);
    TfrmPosOpening same(nullptr, close, M("80"), false, &prompts_);
    EXPECT_FALSE(same.CentsNoteShown());
    prompts_.Amounts = {M("80")};
    Tap(same, "btnTarget");
    Tap(same, "btnOK");
    EXPECT_EQ(same.result(), QDialog::Accepted);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_log"), 0);

    TfrmPosOpening lower(nullptr, close, M("80"), true, &prompts_);
    EXPECT_TRUE(lower.CentsNoteShown());
    prompts_.Amounts = {M("50")};
    Tap(lower, "btnTarget");
    Tap(lower, "btnOK");
    EXPECT_EQ(Value("SELECT CONCAT_WS('|', BOOK_TYPE, VALUE_CASH_OUT, NOTES) FROM pos_log"),
              "BI|30.0000|Nast. blag. maksimuma na 50 EUR");
}

// A manual movement takes its amount from the keypad and its purpose from a stored note;
// OK stores it, and a movement that cannot be stored keeps the dialog open and says why.
TEST_F(TfrmPosFinishTest, ManualMovementWithAStoredNote) {
    Exec("DELETE FROM type_notes; INSERT INTO type_notes (ID, NAME, CONTENT) VALUES "
         "(1, 'Banka', 'Polog na banko'), (2, 'Drobiž', 'Menjava drobiža')");
    TTillClose close(Services(), settings_);
    TfrmPosTransaction dialog(nullptr, close, Services(), &prompts_);
    prompts_.Amounts = {M("45.5")};
    Tap(dialog, "btnAmount");
    prompts_.RunScript = [](QDialog& list) {
        auto* picker = qobject_cast<TfrmPosList*>(&list);
        EXPECT_NE(picker, nullptr);
        if (picker)
            picker->SetDefaultItem(QStringLiteral("Drobiž"));
        return int(QDialog::Accepted);
    };
    Tap(dialog, "btnNotes");
    EXPECT_EQ(dialog.PurposeField()->text(), QStringLiteral("Menjava drobiža"));

    Exec("RENAME TABLE pos_log TO pos_log_away");
    Tap(dialog, "btnOK");
    Exec("RENAME TABLE pos_log_away TO pos_log");
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_FALSE(prompts_.Messages.isEmpty());
    EXPECT_TRUE(
        prompts_.Messages.back().startsWith(QStringLiteral("Transakcija ni bila shranjena!")));

    Tap(dialog, "btnOK");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Value("SELECT CONCAT_WS('|', BOOK_TYPE, VALUE_CASH_OUT, NOTES) FROM pos_log WHERE "
                    "ID = "
                    + std::to_string(dialog.StoredId())),
              "BI|45.5000|Menjava drobiža");
}

// The counter entry refuses a lower reading with the source's name and stores nothing;
// corrected, it stores the readings that changed and closes with OK.
TEST_F(TfrmPosFinishTest, CounterEntryRefusesThenStores) {
    Exec("DELETE FROM pos_sources; INSERT INTO pos_sources (ID, DESCRIPTION, PARAMS, COUNTER) "
         "VALUES (1, 'Točilna', '', 100), (2, 'Pikado', 'CLEAR', 30)");
    TTillClose close(Services(), settings_);
    TfrmCounter counters(nullptr, close, Services(), &prompts_);
    QTableWidget* grid = counters.Grid();
    ASSERT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->item(1, TfrmCounter::kReadingColumn)->text(), QStringLiteral("0"));
    EXPECT_EQ(grid->currentRow(), 0);

    grid->item(0, TfrmCounter::kReadingColumn)->setText(QStringLiteral("120"));
    Tap(counters, "btnSave");
    EXPECT_EQ(prompts_.Messages, QStringList{QStringLiteral("Števec Pikado ni pravilen!")});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM pos_sources_log"), 0);
    EXPECT_NE(counters.result(), QDialog::Accepted);

    grid->item(1, TfrmCounter::kReadingColumn)->setText(QStringLiteral("31"));
    Tap(counters, "btnSave");
    EXPECT_EQ(counters.result(), QDialog::Accepted);
    EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT(ID, ':', COUNTER) ORDER BY ID) FROM pos_sources"),
              "1:120,2:31");
}

} // namespace
} // namespace vesk
