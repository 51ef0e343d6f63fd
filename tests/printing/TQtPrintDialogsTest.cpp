/*
 * Drives the Qt template editor from a queued timer callback, because EditTemplate opens a modal
 * dialog and blocks until it closes. WhenEditorOpens schedules the steps, and EditTemplate's modal
 * loop runs them in order on the active modal dialog. Afterwards the test checks the return value
 * and the file on disk. A save with XML that does not parse keeps the dialog open and shows the
 * parser's reason. Only a parsing template is written, and cancelling leaves the file unchanged.
 */
#include "printing/qt/TQtPrintDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace vesk {
namespace {

// Runs `steps` one after another on the modal editor once it is open.
void WhenEditorOpens(std::vector<std::function<void(QDialog&)>> steps) {
    // A zero-delay single shot runs only once the event loop turns, which happens inside the modal
    // dialog's own loop, so the dialog exists by then.
    QTimer::singleShot(0, [steps = std::move(steps)]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // All steps run in this one callback, so a later step sees the state the earlier ones
        // left.
        ASSERT_NE(dialog, nullptr);
        for (auto& step : steps) {
            step(*dialog);
        }
    });
}

void Type(QDialog& dialog, const QString& text) {
    // Assumes the dialog holds a single plain text editor, since findChild returns the first one
    // found.
    dialog.findChild<QPlainTextEdit*>()->setPlainText(text);
}

void Save(QDialog& dialog) {
    dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

class TQtPrintDialogsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent runs from sharing one file.
        file_ = std::filesystem::temp_directory_path()
                / ("vesk-editor-" + std::to_string(::getpid()) + ".rtm");
        std::ofstream(file_) << "<report name=\"A\"/>";
    }
    void TearDown() override { std::filesystem::remove(file_); }

    std::filesystem::path file_;
    TQtPrintDialogs dialogs_;
};

TEST_F(TQtPrintDialogsTest, TheEditorSavesOnlyATemplateThatReads) {
    QString shownProblem;
    WhenEditorOpens({[](QDialog& dialog) { Type(dialog, "<report name=\"B\">"); },
                     [](QDialog& dialog) { Save(dialog); },
                     [&](QDialog& dialog) {
                         // Still open, with the parser's reason under the text.
                         EXPECT_TRUE(dialog.isVisible());
                         // The dialog's first label is taken to hold the parser's message.
                         shownProblem = dialog.findChild<QLabel*>()->text();
                     },
                     [](QDialog& dialog) { Type(dialog, "<report name=\"B\"/>"); },
                     [](QDialog& dialog) { Save(dialog); }});
    // EditTemplate returns true once the second, well-formed save has closed the dialog.
    EXPECT_TRUE(dialogs_.EditTemplate(file_));
    EXPECT_NE(shownProblem.indexOf("not well-formed"), -1) << shownProblem.toStdString();
    EXPECT_EQ(Read(file_), "<report name=\"B\"/>");
}

TEST_F(TQtPrintDialogsTest, CancelLeavesTheFileAsItWas) {
    WhenEditorOpens({[](QDialog& dialog) { Type(dialog, "<report name=\"C\"/>"); },
                     [](QDialog& dialog) { dialog.reject(); }});
    // reject closes the dialog without saving, so EditTemplate reports false and the file keeps
    // its starting content.
    EXPECT_FALSE(dialogs_.EditTemplate(file_));
    EXPECT_EQ(Read(file_), "<report name=\"A\"/>");
}

} // namespace
} // namespace vesk
