/*
 * Implements the operator dialogs with Qt widgets. Error boxes and the template picker are modal.
 * Template editing reads the file, shows it in a fixed-width editor, and writes it back only when
 * the operator saves changed text that TTemplateParser accepts. Titles and headlines are passed
 * through the "veskpos" gettext domain; other texts are shown as given.
 */
#include "printing/qt/TQtPrintDialogs.h"

#include "printing/TTemplateParser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <libintl.h>

namespace vesk {
namespace {

// gettext returns the text unchanged when the domain has no translation for it.
QString Tr(const char* text) {
    return QString::fromUtf8(dgettext("veskpos", text));
}

} // namespace

void TQtPrintDialogs::ShowError(const std::string& title, const std::string& headline,
                                const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Tr(title.c_str()), Tr(headline.c_str()), QMessageBox::Ok,
                    parent_);
    box.setInformativeText(QString::fromStdString(text));
    box.exec();
}

std::optional<std::size_t>
TQtPrintDialogs::ChooseTemplate(const std::vector<TReportTemplate>& templates) {
    QStringList names;
    for (const auto& entry : templates) {
        names << QString::fromStdString(entry.DisplayName);
    }
    bool chosen = false;
    const QString name = QInputDialog::getItem(parent_, Tr("Izberi dokument"),
                                               Tr("Izberi dokument"), names, 0, false, &chosen);
    if (!chosen) {
        return std::nullopt;
    }
    // The chosen name is mapped back to the first entry with that name, so duplicate display names
    // always resolve to the earliest one.
    const auto index = names.indexOf(name);
    return index < 0 ? std::nullopt : std::optional(static_cast<std::size_t>(index));
}

// This reads the Ctrl key as it is held at the moment of the call.
bool TQtPrintDialogs::DesignKeyHeld() {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

bool TQtPrintDialogs::EditTemplate(const std::filesystem::path& file) {
    QFile source(QString::fromStdString(file.string()));
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QString original = QString::fromUtf8(source.readAll());
    source.close();

    QDialog dialog(parent_);
    dialog.setWindowTitle(QString::fromStdString(file.filename().string()));
    dialog.resize(900, 700);
    auto* layout = new QVBoxLayout(&dialog);
    auto* editor = new QPlainTextEdit(original, &dialog);
    editor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto* problem = new QLabel(&dialog);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(editor);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // When the text does not parse, the error is shown under the editor and the dialog stays open.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&]() {
        // A template that does not read would stop every print that uses it.
        std::string error;
        if (!TTemplateParser::Parse(editor->toPlainText().toStdString(), error)) {
            problem->setText(QString::fromStdString(error));
            return;
        }
        dialog.accept();
    });
    // Cancelling, or saving unchanged text, returns false without writing the file.
    if (dialog.exec() != QDialog::Accepted || editor->toPlainText() == original) {
        return false;
    }
    QFile target(QString::fromStdString(file.string()));
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // Any non-negative byte count from the write is taken as success.
    return target.write(editor->toPlainText().toUtf8()) >= 0;
}

} // namespace vesk
