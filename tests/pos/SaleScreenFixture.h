/*
 * Runs the sale screen against the suite's demo database with scripted operator answers and
 * recorded customer-display lines. TScriptedPrompts answers each question from queues or fixed
 * fields, in call order, and logs what it was asked. TRecordingServices forwards every call to the
 * real TSaleServices except ShowOnDisplay, which it keeps. SaleScreenTest builds the database once
 * for the whole suite. For each test it then connects, starts the app root with the "admin"
 * operator, takes the root's managers, builds the product index, and wraps the real services in
 * the recording ones.
 */
#pragma once

// The sale screen on the suite's demo database: the real managers behind the screen's
// services, the product index built up front, and the operator's answers from a script.

#include "PosDialogFixture.h"
#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "platform/TSystemClock.h"
#include "pos/ISalePrompts.h"
#include "sale/TSaleServices.h"
#include "stock/TProductSearch.h"
#include "stock/TStockManager.h"
#include "support/TestDatabase.h"
#include "support/TestSql.h"

#include <QDialog>

#include <deque>
#include <functional>

namespace vesk::test {

/// Answers the screen's questions in order; what it was told is kept.
class TScriptedPrompts : public ISalePrompts {
public:
    void Message(QWidget*, const QString& text) override { Messages << text; }
    // Confirmations go into the same Messages list as plain messages, and ConfirmAnswer starts
    // false, so an unscripted question is declined.
    bool Confirm(QWidget*, const QString& text) override {
        Messages << text;
        return ConfirmAnswer;
    }
    // The question and its start value are logged before the queue is checked, so an unexpected
    // question still shows up. An empty queue adds a non-fatal failure and gives no amount. A
    // queued std::nullopt also gives no amount, without a failure.
    std::optional<Money> Amount(QWidget*, const QString& title, const QString& prompt, int,
                                const QString&, Money start) override {
        AmountQuestions << title + QStringLiteral(" / ") + prompt;
        AmountStarts.push_back(start);
        if (Amounts.empty()) {
            ADD_FAILURE() << "unexpected amount question " << prompt.toStdString();
            return std::nullopt;
        }
        const auto answer = Amounts.front();
        Amounts.pop_front();
        return answer;
    }
    // Each answer pairs the next queued quantity with the factor passed in, unchanged; the last
    // argument is ignored.
    std::optional<std::pair<double, double>> Quantity(QWidget*, const QString&, const QString&, int,
                                                      double factor, double) override {
        if (Quantities.empty()) {
            ADD_FAILURE() << "unexpected quantity question";
            return std::nullopt;
        }
        const double quantity = Quantities.front();
        Quantities.pop_front();
        return std::pair(quantity, factor);
    }
    // Every edit gets the same TextAnswer, which is empty unless a test sets it.
    std::optional<QString> EditText(QWidget*, const QString& title, const QString& text) override {
        EditedTitles << title;
        EditedTexts << text;
        return TextAnswer;
    }
    // The dialog is shown while the script runs, so its tiles are on screen to be clicked, and
    // hidden afterwards. With no script the result is QDialog::Rejected.
    int Run(QDialog& dialog) override {
        dialog.show();
        const int result = RunScript ? RunScript(dialog) : QDialog::Rejected;
        dialog.hide();
        return result;
    }

    bool ConfirmAnswer = false;
    std::deque<std::optional<Money>> Amounts;
    std::vector<Money> AmountStarts;
    std::deque<double> Quantities;
    std::optional<QString> TextAnswer;
    // The script plays the operator inside a dialog the screen runs and returns the dialog's
    // result.
    std::function<int(QDialog&)> RunScript;
    QStringList Messages;
    QStringList AmountQuestions;
    QStringList EditedTitles;
    QStringList EditedTexts;
};

/// The real services, with the display lines kept instead of sent.
class TRecordingServices : public ISaleServices {
public:
    // Only a reference is held, so the real services must outlive this object.
    explicit TRecordingServices(ISaleServices& real)
        : real_(real) {}
    std::optional<TSaleProduct> ProductById(int id) override { return real_.ProductById(id); }
    std::optional<TSaleProduct> ProductByEan(std::string_view code) override {
        return real_.ProductByEan(code);
    }
    std::optional<TSaleProduct> ProductBySupplierCode(std::string_view code) override {
        return real_.ProductBySupplierCode(code);
    }
    std::int64_t ProductCount() override { return real_.ProductCount(); }
    std::vector<TProductListRow> Products(const TProductListQuery& query) override {
        return real_.Products(query);
    }
    std::vector<TProductCategory> Categories(int parentId) override {
        return real_.Categories(parentId);
    }
    std::vector<TProductCategory> AllCategories() override { return real_.AllCategories(); }
    int ParentCategory(int categoryId) override { return real_.ParentCategory(categoryId); }
    std::unique_ptr<TDocument> NewDocument() override { return real_.NewDocument(); }
    // Display lines are kept in call order and always reported as sent; the real service is never
    // called.
    bool ShowOnDisplay(const TDisplayLines& lines) override {
        Display.push_back(lines);
        return true;
    }
    bool StoreBillTemplate(const std::string& text) override {
        return real_.StoreBillTemplate(text);
    }
    bool StoreSearchTemplate(const std::string& text) override {
        return real_.StoreSearchTemplate(text);
    }
    bool StoreSearchStockOnly(bool stockOnly) override {
        return real_.StoreSearchStockOnly(stockOnly);
    }
    bool StoreDirectSearchSize(int size) override { return real_.StoreDirectSearchSize(size); }

    std::vector<TDisplayLines> Display;

private:
    ISaleServices& real_;
};

/// One till on the suite's demo database.
class SaleScreenTest : public PosDialogTest {
public:
    // One database serves every test in the suite, because it is held in a static member.
    static void SetUpTestSuite() {
        database_ = std::make_unique<TestDatabase>("sale_screen", true);
    }
    static void TearDownTestSuite() { database_.reset(); }

protected:
    void SetUp() override {
        connection_ = std::make_unique<TDbConnection>(database_->Params());
        // A failed assertion ends SetUp here and the test body does not run, so later members can
        // be left null.
        ASSERT_TRUE(connection_->Connect());
        sql_ = std::make_unique<TestSql>(database_->Params());
        root_ = std::make_unique<TAppRoot>(appSettings_, *connection_, clock_);
        root_->CreateUserManager(false);
        root_->UseOperator("admin");
        // Up to the till journal: the order and close screens work on it too.
        ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Pos));
        // These pointers are owned by root_ and are taken only after ConnectManagers succeeded.
        tableManager_ = root_->Tables();
        stock_ = root_->Stock();
        environment_ = root_->DocEnvironment();
        documents_ = root_->Documents();
        // The index is built up front, through this test's connection, so searches from the screen
        // find products at once.
        search_ = std::make_unique<TProductSearch>(database_->Params());
        ASSERT_TRUE(search_->BuildNow(connection_.get()));
        TSaleServices::TParts parts;
        parts.Stock = stock_;
        parts.Documents = documents_;
        parts.Tables = tableManager_;
        parts.Search = search_.get();
        parts.Settings = &appSettings_;
        // The parts are raw pointers into root_, search_ and appSettings_, so those must outlive
        // real_.
        real_ = std::make_unique<TSaleServices>(std::move(parts));
        // services_ is declared after real_, so it is destroyed first and never outlives the
        // object it points at.
        services_ = std::make_unique<TRecordingServices>(*real_);
        // Settings are read anew for each test, so a test can change them without affecting the
        // others.
        settings_ = TSaleServices::ReadSettings(appSettings_, *tableManager_);
    }

    static inline std::unique_ptr<TestDatabase> database_;
    TSystemClock clock_;
    TAppSettings appSettings_;
    std::unique_ptr<TDbConnection> connection_;
    std::unique_ptr<TestSql> sql_;
    std::unique_ptr<TAppRoot> root_;
    // The root's managers.
    TTableManager* tableManager_ = nullptr;
    TStockManager* stock_ = nullptr;
    IDocEnvironment* environment_ = nullptr;
    TDocManager* documents_ = nullptr;
    std::unique_ptr<TProductSearch> search_;
    std::unique_ptr<TSaleServices> real_;
    std::unique_ptr<TRecordingServices> services_;
    TSaleSettings settings_;
    TScriptedPrompts prompts_;
};

} // namespace vesk::test
