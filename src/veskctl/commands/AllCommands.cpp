/*
 * Builds the complete list of veskctl subcommands, each a heap object owned through a unique_ptr,
 * so the caller takes ownership of every command in one vector. The commands are created with
 * their default constructors and keep no shared state here; each is used later only through the
 * TAdminCommand interface (Name, Usage, options, Run). A command class that is not pushed in this
 * function is not part of the returned list, and the order of the pushes is the only ordering the
 * list has.
 */
#include "veskctl/commands/AllCommands.h"

#include "veskctl/commands/TChannelSyncCommand.h"
#include "veskctl/commands/TCheckCommand.h"
#include "veskctl/commands/TCloseCommand.h"
#include "veskctl/commands/TCloseReportCommand.h"
#include "veskctl/commands/TDbGenerateCommand.h"
#include "veskctl/commands/TDbInitCommand.h"
#include "veskctl/commands/TDocExportCommand.h"
#include "veskctl/commands/TDocImportCommand.h"
#include "veskctl/commands/TDocSaveCommand.h"
#include "veskctl/commands/TDocShowCommand.h"
#include "veskctl/commands/TFiscalEchoCommand.h"
#include "veskctl/commands/TFiscalRegisterCommand.h"
#include "veskctl/commands/TFiscalResendCommand.h"
#include "veskctl/commands/TKeycardCommands.h"
#include "veskctl/commands/TPaymentListCommand.h"
#include "veskctl/commands/TPaymentStornoCommand.h"
#include "veskctl/commands/TPaymentTagsCommand.h"
#include "veskctl/commands/TPrintCommand.h"
#include "veskctl/commands/TSaleCommand.h"
#include "veskctl/commands/TScramblePasswordCommand.h"
#include "veskctl/commands/TVarGetCommand.h"
#include "veskctl/commands/TVarSetCommand.h"

namespace vesk::admin {

// Returns the vector by value, so ownership of all command objects moves to the caller in one
// step; nothing is kept here.
std::vector<std::unique_ptr<TAdminCommand>> CreateAllCommands() {
    std::vector<std::unique_ptr<TAdminCommand>> commands;
    // The push order is the list order; moving a line here changes where that command appears
    // wherever the list is walked in order.
    commands.push_back(std::make_unique<TDbInitCommand>());
    commands.push_back(std::make_unique<TCheckCommand>());
    commands.push_back(std::make_unique<TScramblePasswordCommand>());
    commands.push_back(std::make_unique<TFiscalEchoCommand>());
    commands.push_back(std::make_unique<TFiscalRegisterCommand>());
    commands.push_back(std::make_unique<TFiscalResendCommand>());
    commands.push_back(std::make_unique<TDbGenerateCommand>());
    commands.push_back(std::make_unique<TVarGetCommand>());
    commands.push_back(std::make_unique<TVarSetCommand>());
    commands.push_back(std::make_unique<TDocSaveCommand>());
    commands.push_back(std::make_unique<TDocShowCommand>());
    commands.push_back(std::make_unique<TSaleCommand>());
    commands.push_back(std::make_unique<TPrintCommand>());
    commands.push_back(std::make_unique<TDocExportCommand>());
    commands.push_back(std::make_unique<TDocImportCommand>());
    commands.push_back(std::make_unique<TChannelSyncCommand>());
    // Both keycard commands come from the one TKeycardCommands header and are pushed as separate
    // entries.
    commands.push_back(std::make_unique<TKeycardListCommand>());
    commands.push_back(std::make_unique<TKeycardRevokeCommand>());
    commands.push_back(std::make_unique<TPaymentListCommand>());
    commands.push_back(std::make_unique<TPaymentStornoCommand>());
    commands.push_back(std::make_unique<TPaymentTagsCommand>());
    commands.push_back(std::make_unique<TCloseCommand>());
    commands.push_back(std::make_unique<TCloseReportCommand>());
    return commands;
}

} // namespace vesk::admin
