/*
 * Builds a test fixture that connects to the demo database, brings up the application root as
 * operator "admin" with its managers connected up to the point-of-sale stage, and wires a TmodMain
 * printing module to those managers through callbacks in its context. Each test gets its own
 * temporary folder with Reports and Export subfolders, made fresh in SetUp and deleted in
 * TearDown. Templates are fetched into that folder through the print manager, and pages go to a
 * TQtPageOutput. A separate TestSql connection reads stored values back without going through the
 * managers.
 */
#pragma once

// A till printing from the demo database: templates come from the stored files into an
// empty reports folder of the test's own, pages go through the Qt devices.

#include "config/TAppSettings.h"
#include "core/TAppRoot.h"
#include "data/FixedClock.h"
#include "data/TDbConnection.h"
#include "data/TTableManager.h"
#include "documents/IDocEnvironment.h"
#include "documents/TDocManager.h"
#include "documents/TDocument.h"
#include "fiscal/TDavBlag.h"
#include "partners/TPartnerManager.h"
#include "printing/TPrintManager.h"
#include "printing/TmodMain.h"
#include "printing/qt/TQtPageOutput.h"
#include "support/TestDatabase.h"
#include "support/TestServer.h"
#include "support/TestSql.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vesk::test {

// Id of the partner that Build loads as the issuing company; its tax number below goes into the
// context and into every receipt code this fixture computes.
inline constexpr int kCompanyPartnerId = 2; // "Kavarna Lipa d.o.o." in the demo data
inline constexpr const char* kCompanyTaxNumber = "12345679";

// Reads the whole file in binary mode, so line endings stay as stored, by streaming its buffer
// into a string.
inline std::string ReadText(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Copies only the identity, address, tax and bank fields of a stored partner into the type
// printing uses; other TDocPartner fields keep their defaults.
inline TDocPartner ToDocPartner(const TPartner& partner) {
    TDocPartner result;
    result.Id = partner.Id;
    result.PartnerName = partner.PartnerName;
    result.Address = partner.Address;
    result.Zip = partner.Zip;
    result.City = partner.City;
    result.Country = partner.Country;
    result.TaxId = partner.TaxId;
    result.BankAccount = partner.BankAccount;
    return result;
}

// One till printing from the demo database: templates come from the stored files into an
// empty reports folder of the test's own, pages go through the Qt devices.
class PrintDbTest : public DemoDatabaseTest {
protected:
    // The order matters: the root takes the connection by reference, and the manager pointers are
    // taken only after ConnectManagers succeeded. A fatal assertion here stops the test body from
    // running.
    void SetUp() override {
        connection_ = std::make_unique<TDbConnection>(Database().Params());
        ASSERT_TRUE(connection_->Connect());
        root_ = std::make_unique<TAppRoot>(settings_, *connection_, clock_);
        root_->CreateUserManager(false);
        root_->UseOperator("admin");
        ASSERT_TRUE(root_->ConnectManagers(TAppRoot::TUpTo::Pos));
        tables_ = root_->Tables();
        environment_ = root_->DocEnvironment();
        documents_ = root_->Documents();
        partners_ = root_->Partners();
        templates_ = root_->Printing();
        // The process id and test name keep parallel runs and different tests out of each other's
        // folders; remove_all clears what a run with the same name left behind.
        folder_ = std::filesystem::temp_directory_path()
                  / ("vesk-printing-" + std::to_string(::getpid()) + "-"
                     + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ / "Reports");
        std::filesystem::create_directories(folder_ / "Export");
        sql_ = std::make_unique<TestSql>(Database().Params());
        Build();
    }

    // The printing module goes first because it holds the root's print manager by reference and
    // callbacks that reach the root's managers.
    void TearDown() override {
        printing_.reset();
        root_.reset();
        std::filesystem::remove_all(folder_);
    }

    // The callbacks capture this and go through the fixture's manager pointers when called, so the
    // module must not outlive the fixture. posPrinter_ and the folder are read only here, so
    // calling Build again replaces the module with one built from the current values.
    void Build() {
        TmodMain::TContext context;
        context.Print.DefaultPrintAll = 1;
        context.Print.DefaultPrintTax = 2;
        context.Print.PosPrinter = posPrinter_;
        context.PrinterTimeout = std::chrono::milliseconds(500);
        context.ReportsFolder = folder_ / "Reports";
        context.ExportFolder = folder_ / "Export";
        const auto company = partners_->Load(kCompanyPartnerId);
        EXPECT_TRUE(company);
        company_ = ToDocPartner(*company);
        context.Company = company_;
        context.TaxNumber = kCompanyTaxNumber;
        context.Documents.UpnQr.Company = company_;
        context.Documents.LoadProduct = [this](int id) { return environment_->LoadProduct(id); };
        context.LoadPartner = [this](int id) -> std::optional<TDocPartner> {
            const auto partner = partners_->Load(id);
            return partner ? std::optional(ToDocPartner(*partner)) : std::nullopt;
        };
        context.UpdatePrintCount = [this](const TDocument& document) {
            documents_->UpdatePrintCount(document);
        };
        context.FetchTemplate = [this](const std::filesystem::path& target) {
            return templates_->LoadTemplateFile(target);
        };
        printing_ = std::make_unique<TmodMain>(context, *templates_, &pages_, nullptr);
    }

    // Loads a stored document by header id. On failure it records a failed expectation and returns
    // null, so callers still ASSERT on the result.
    std::unique_ptr<TDocument> Demo(int headerId) {
        auto document = documents_->Load(headerId);
        EXPECT_TRUE(document);
        return document;
    }

    // Reads PRINT_COUNT straight from the table over the separate SQL connection, giving -1 when
    // no row matches the id.
    int StoredPrintCount(int headerId) {
        return std::stoi(sql_->Value("SELECT PRINT_COUNT FROM doc_headers WHERE ID = "
                                     + std::to_string(headerId))
                             .value_or("-1"));
    }

    // Builds the receipt code from the document's ZOI, the company tax number and its
    // last-modified time split into six fields; tests compare this with what a decoder reads off a
    // printout.
    std::string ReceiptCode(const TDocument& document) {
        const TDateTime time = document.DateLastModify;
        return TDavBlag::ReceiptCode(
            document.ZOI, kCompanyTaxNumber,
            {time.Year(), time.Month(), time.Day(), time.Hour(), time.Minute(), time.Second()});
    }

    // A fixed clock makes every time the root stamps identical across runs.
    FixedClock clock_{LocalTime(2026, 3, 2, 10, 0)};
    std::unique_ptr<TDbConnection> connection_;
    TAppSettings settings_;
    std::unique_ptr<TAppRoot> root_;
    // The root's managers.
    TTableManager* tables_ = nullptr;
    IDocEnvironment* environment_ = nullptr;
    TDocManager* documents_ = nullptr;
    TPartnerManager* partners_ = nullptr;
    TPrintManager* templates_ = nullptr;
    std::unique_ptr<TestSql> sql_;
    // Passed to TmodMain by pointer. It is declared before printing_, so it is destroyed after the
    // module.
    TQtPageOutput pages_;
    std::unique_ptr<TmodMain> printing_;
    std::filesystem::path folder_;
    // Empty unless a test sets it before calling Build again.
    std::string posPrinter_;
    TDocPartner company_;
};

} // namespace vesk::test
