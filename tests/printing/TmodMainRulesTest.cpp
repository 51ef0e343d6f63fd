#include "printing/FakeReceiptPrinter.h"
#include "printing/IPrintDialogs.h"
#include "printing/PrintDbFixture.h"
#include "printing/TEscPosDecoder.h"

#include <gtest/gtest.h>

namespace vesk {
namespace {

// The operator as a script: answers the chooser, holds Ctrl or not, and edits a template
// by appending a line.
class ScriptedDialogs final : public IPrintDialogs {
public:
    // The middle argument is ignored; only title and text are recorded, joined by a colon.
    void ShowError(const std::string& title, const std::string&, const std::string& text) override {
        Errors.push_back(title + ": " + text);
    }
    // Records every offered ID before answering. An empty Choice acts as the operator cancelling;
    // a value picks an entry by its position.
    std::optional<std::size_t>
    ChooseTemplate(const std::vector<TReportTemplate>& templates) override {
        for (const auto& entry : templates) {
            Offered.push_back(entry.Id);
        }
        return Choice;
    }
    bool DesignKeyHeld() override { return CtrlHeld; }
    // Appends a marker line instead of showing an editor, so a stored template can be checked for
    // it, and always reports the edit as saved.
    bool EditTemplate(const std::filesystem::path& file) override {
        std::ofstream(file, std::ios::app) << "<!-- popravljeno -->\n";
        Edited.push_back(file.filename().string());
        return true;
    }

    std::vector<std::string> Errors;
    std::vector<int> Offered;
    std::vector<std::string> Edited;
    std::optional<std::size_t> Choice;
    bool CtrlHeld = false;
};

// Decodes the ESC/POS bytes and joins the printed lines with newlines, so captions can be searched
// as text.
std::string Lines(const std::string& bytes) {
    std::string text;
    for (const auto& line : TEscPosDecoder::Decode(bytes).Lines()) {
        text += line + "\n";
    }
    return text;
}

class TmodMainRulesTest : public test::PrintDbTest {
protected:
    void Rebuild(TmodMain::TContext context) {
        // The context is given at construction, so a changed context needs a new module; replacing
        // the pointer destroys the old one.
        printing_ = std::make_unique<TmodMain>(std::move(context), *templates_, &pages_, &dialogs_);
    }

    ScriptedDialogs dialogs_;
};

TEST_F(TmodMainRulesTest, TheCustomerChoosesTemplateAndPrinter) {
    test::FakeReceiptPrinter till;
    test::FakeReceiptPrinter office;
    TmodMain::TContext context = printing_->Context();
    // Receipts and invoices to a named customer go to different printers, so each fake shows which
    // route was taken.
    context.Print.PosPrinter = till.Address();
    context.Print.PosPrinterTax = office.Address();
    Rebuild(context);

    auto receipt = Demo(2); // partner 1, the anonymous customer
    ASSERT_TRUE(printing_->PrintDocument(*receipt, false, false, false));
    EXPECT_NE(Lines(till.Received()).find("SKUPAJ EUR"), std::string::npos);
    // A receipt to the anonymous customer must not reach the second printer.
    EXPECT_TRUE(office.Received().empty());

    auto invoice = Demo(3);
    // Giving the document a named partner switches it to the invoice template and the second
    // printer.
    invoice->Partner = printing_->Context().LoadPartner(9);
    ASSERT_TRUE(printing_->PrintDocument(*invoice, false, false, false));
    // Template 2 is the A4 invoice, on the printer for invoices to a named customer.
    EXPECT_NE(Lines(office.Received()).find("RAČUN"), std::string::npos);
    EXPECT_NE(Lines(office.Received()).find("Ana Kovačič s.p."), std::string::npos);
    EXPECT_EQ(printing_->TemplateForCustomer(*invoice)->Id, 2);
    // The chooser was never shown, since the configured default applies to this document.
    EXPECT_TRUE(dialogs_.Offered.empty()) << "the default is among the active templates";
}

TEST_F(TmodMainRulesTest, ForceTemplateWinsOverTheDefaults) {
    test::FakeReceiptPrinter till;
    TmodMain::TContext context = printing_->Context();
    context.Print.PosPrinter = till.Address();
    Rebuild(context);
    auto document = Demo(4);
    (void)document->AddParam("FORCE_TEMPLATE", "PosOrder");
    ASSERT_TRUE(printing_->PrintDocument(*document, false, false, false));
    const std::string lines = Lines(till.Received());
    EXPECT_NE(lines.find("NAROČILO"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("SKUPAJ EUR"), std::string::npos) << lines;
}

TEST_F(TmodMainRulesTest, WithoutADefaultAmongThemTheOperatorChoosesOrCancels) {
    test::FakeReceiptPrinter till;
    TmodMain::TContext context = printing_->Context();
    context.Print.PosPrinter = till.Address();
    // Both defaults point at templates that do not apply here, so the module has to ask the
    // operator.
    context.Print.DefaultPrintAll = 4; // a template of another document type
    context.Print.DefaultPrintTax = 5;
    Rebuild(context);
    auto document = Demo(5);
    const int count = document->PrintCount;
    dialogs_.Choice = std::nullopt;
    // Cancelling the chooser prints nothing and leaves the print count unchanged.
    EXPECT_FALSE(printing_->PrintDocument(*document, false, false, false));
    // Only templates 1 and 2 are offered for this document.
    EXPECT_EQ(dialogs_.Offered, (std::vector<int>{1, 2}));
    EXPECT_TRUE(till.Received().empty());
    EXPECT_EQ(document->PrintCount, count);

    dialogs_.Choice = 0;
    // Choosing the first offered entry prints to the till.
    EXPECT_TRUE(printing_->PrintDocument(*document, false, false, false));
    EXPECT_FALSE(till.Received().empty());
}

TEST_F(TmodMainRulesTest, CtrlOpensTheTemplateAndStoresItBack) {
    test::FakeReceiptPrinter till;
    TmodMain::TContext context = printing_->Context();
    context.Print.PosPrinter = till.Address();
    // StoreTemplate writes the edited file back to the database through the fixture's template
    // store.
    context.StoreTemplate = [this](const std::filesystem::path& file) {
        return templates_->StoreTemplateFile(file);
    };
    Rebuild(context);
    dialogs_.CtrlHeld = true;
    TDataset rows({{"DESCRIPTION", TFieldType::Text}, {"VALUE", TFieldType::Money}});
    // With Ctrl held, the report opens in the editor instead of printing.
    EXPECT_TRUE(printing_->PrintReport(rows, "PosFinishLog", false));
    EXPECT_EQ(dialogs_.Edited, std::vector<std::string>{"PosFinishLog.rtm"});
    EXPECT_TRUE(till.Received().empty()) << "the editor instead of printing";
    const auto stored =
        sql_->Value("SELECT CONTENT FROM files WHERE FILE_NAME = \"PosFinishLog.rtm\"");
    ASSERT_TRUE(stored);
    EXPECT_NE(stored->find("popravljeno"), std::string::npos);
}

TEST_F(TmodMainRulesTest, AListPrintsAsDokumentWithItsSum) {
    test::FakeReceiptPrinter till;
    TmodMain::TContext context = printing_->Context();
    context.Print.PosPrinter = till.Address();
    // Volatile supplies extra report parameters, and the date is expected among the printed lines.
    context.Volatile = [] {
        return std::map<std::string, std::string>{{"RPT_DATE_START", "14.12.2026"}};
    };
    Rebuild(context);
    TDataset rows({{"DESCRIPTION", TFieldType::Text}, {"VALUE", TFieldType::Money}});
    for (const auto& [text, raw] : std::vector<std::pair<std::string, std::int64_t>>{
             {"Gotovina v blagajni", 1234500}, {"Plačilne kartice", 456700}}) {
        // Each row is appended and then filled. Raw money values carry four decimals, so 1234500
        // is 123.45.
        rows.Append();
        (void)rows.SetField("DESCRIPTION", text);
        (void)rows.SetField("VALUE", Money::FromRaw(raw));
    }
    EXPECT_TRUE(printing_->PrintReport(rows, "PosFinishLog", false));
    const std::string lines = Lines(till.Received());
    // The sum is 1234500 + 456700 = 1691200, printed as 169,12 with a decimal comma.
    for (const char* expected :
         {"Obrazložitev zaključka blagajne", "14.12.2026", "Gotovina v blagajni", "123,45",
          "Plačilne kartice", "45,67", "169,12"}) {
        EXPECT_NE(lines.find(expected), std::string::npos) << expected << " in\n" << lines;
    }
}

TEST_F(TmodMainRulesTest, AMissingTemplateTellsTheOperator) {
    TmodMain::TContext context = printing_->Context();
    Rebuild(context);
    TDataset rows;
    // The fixture has no template of this name, so the module reports it once through ShowError
    // and returns false.
    EXPECT_FALSE(printing_->PrintReport(rows, "MonthlyIncome", false));
    ASSERT_EQ(dialogs_.Errors.size(), 1u);
    EXPECT_NE(dialogs_.Errors[0].find("Ne najdem predloge za izpis"), std::string::npos);
    // The message names the completed file name, with the .rtm extension added.
    EXPECT_NE(dialogs_.Errors[0].find("MonthlyIncome.rtm"), std::string::npos);
}

} // namespace
} // namespace vesk
