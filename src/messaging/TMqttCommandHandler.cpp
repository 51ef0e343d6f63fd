/*
 * Carries out the commands a till receives in packets. Handle logs the packet and refuses guarded
 * commands from senders who are not in the trusted list. It then dispatches on the command, either
 * to a private method or straight to the target interface. The file commands resolve the packet's
 * name through TPeerFileName into the Reports or Resources folder before touching anything.
 * Removal of report files goes through BackupAndDelete, which first copies the file into
 * Resources/Backup under a timestamp from the injected clock. The manager is used only to record
 * the master client id and to answer MQTT_SEND_INFO; commands not in the switch are ignored.
 */
#include "messaging/TMqttCommandHandler.h"

#include "data/TUtf8Text.h"
#include "log/Log.h"
#include "messaging/TMqttManager.h"
#include "messaging/TPeerFileName.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <system_error>

namespace vesk {
namespace {

namespace fs = std::filesystem;

// Formats local time as year-month-day, a blank, then hours, minutes and seconds with no
// separators. The result holds no colons and can form part of a file name. localtime_r is the
// re-entrant POSIX form.
std::string Timestamp(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H%M%S", &local);
    return text;
}

// The error_code overload turns a missing or unreadable path into false instead of throwing; a
// directory also gives false.
bool IsFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error);
}

} // namespace

TMqttCommandHandler::TMqttCommandHandler(TMqttManager& manager, IMqttCommandTarget& target,
                                         TFolders folders, std::vector<std::string> trustedSenders,
                                         TClock clock)
    : manager_(manager)
    , target_(target)
    , folders_(std::move(folders))
    , trustedSenders_(std::move(trustedSenders))
    , clock_(std::move(clock)) {}

TMqttCommandHandler::TClock TMqttCommandHandler::DefaultClock() {
    return [] { return std::chrono::system_clock::now(); };
}

// Commands not listed here, such as SHOW_MESSAGE or FLUSH_CACHE, are acted on for any sender whose
// packet reaches Handle.
bool TMqttCommandHandler::IsGuarded(TCommand command) {
    switch (command) {
    case TCommand::FURS_UPDATE_SETTINGS:
    case TCommand::VELMORA_HELP:
    case TCommand::INVENTORY_MODE:
    case TCommand::LOGOUT:
    case TCommand::UPLOAD_FILE:
    case TCommand::DELETE_FILE:
    case TCommand::VELMORA_SETDB:
    // Report files: deleting them changes what the till prints, and a reset downloads.
    case TCommand::REFRESH_REPORT:
    case TCommand::RESET_REPORT:
    // Whoever is master receives the till's announcements.
    case TCommand::MQTT_SEND_INFO:
    case TCommand::MQTT_SET_MASTER:
        return true;
    default:
        return false;
    }
}

bool TMqttCommandHandler::IsTrusted(const std::string& sender) const {
    // An empty sender is never trusted, even when the list holds an empty entry. Matching is exact
    // and case-sensitive.
    return !sender.empty()
           && std::find(trustedSenders_.begin(), trustedSenders_.end(), sender)
                  != trustedSenders_.end();
}

void TMqttCommandHandler::Handle(const TXmlPacket& packet, std::string_view payload) {
    // Command and sender only: the parameters may carry settings or card codes.
    LogMessage(2, "Processing message " + std::string(CommandName(packet.Command)) + " from "
                      + TMqttManager::LogSafe(packet.Sender) + " (" + std::to_string(payload.size())
                      + " bytes)");
    // The trust check comes before the switch, so a guarded command from an unlisted sender is
    // dropped whole and none of its effects happen.
    if (IsGuarded(packet.Command) && !IsTrusted(packet.Sender)) {
        LogMessage(3, "(MQTT) Untrusted sender (" + TMqttManager::LogSafe(packet.Sender) + ") for "
                          + std::string(CommandName(packet.Command)) + ", skipping...");
        return;
    }
    switch (packet.Command) {
    case TCommand::REFRESH_REPORT:
        RefreshReport(packet);
        break;
    case TCommand::REFRESH_LOGO:
        RefreshLogo(packet);
        break;
    case TCommand::DELETE_FILE:
        DeleteFile(packet);
        break;
    case TCommand::SHOW_MESSAGE:
        ShowMessage(packet);
        break;
    case TCommand::FLUSH_CACHE:
        FlushCache(packet);
        break;
    case TCommand::FURS_UPDATE_SETTINGS:
        // The first parameter item is passed on as it stands, unlike the file commands, which use
        // FirstValue.
        if (!packet.Params.empty())
            target_.UpdateFiscalSettings(packet.Params.front());
        break;
    case TCommand::INVENTORY_MODE:
        target_.ShowInformation("Inventura se je pričela. Prosim, odjavi se iz računalnika.");
        break;
    case TCommand::UPLOAD_FILE:
        UploadFile(packet);
        break;
    case TCommand::RESET_REPORT:
        ResetReport(packet);
        break;
    case TCommand::VELMORA_HELP:
        RemoteHelp(packet);
        break;
    case TCommand::MQTT_SEND_INFO:
        // The requester becomes master before the reply is sent to it. A failed send is ignored,
        // and the master stays set.
        manager_.MasterClientId = packet.Sender;
        (void)manager_.SendConnected(packet.Sender, target_.StationInfo());
        break;
    case TCommand::MQTT_SET_MASTER:
        manager_.MasterClientId = packet.Sender;
        break;
    // The whole packet is handed to the target unchanged.
    case TCommand::ENUM_DISPLAYS_ANS:
        target_.RaiseRfidCommand(packet);
        break;
    default:
        break;
    }
}

void TMqttCommandHandler::RefreshReport(const TXmlPacket& packet) {
    // With no parameters every report file is refreshed. Entries are collected first and removed
    // afterwards, so the directory is not changed while it is being listed.
    if (packet.Params.empty()) {
        LogMessage(2, "(tmrPingTimer) Refreshing all report files");
        std::error_code error;
        std::vector<fs::path> files;
        std::vector<fs::path> links;
        for (fs::directory_iterator entry(folders_.Reports, error), end; !error && entry != end;
             entry.increment(error)) {
            if (entry->is_symlink(error))
                links.push_back(entry->path());
            else if (entry->is_regular_file(error))
                files.push_back(entry->path());
        }
        // Every template is backed up before it goes; a link is only removed, never followed.
        for (const auto& file : files)
            if (!BackupAndDelete(file))
                return;
        // Reached only when every file was backed up and deleted. The first failure ends the whole
        // refresh, leaving later files and all links in place.
        for (const auto& link : links)
            if (!fs::remove(link, error) || error) {
                LogMessage(4, "(tmrPingTimer) Could not delete " + link.string());
                return;
            }
        return;
    }
    // With parameters only the first value is used. When Resolve gives nullopt, nothing is
    // touched.
    const std::string name = packet.FirstValue();
    LogMessage(2, "(tmrPingTimer) Refreshing report file: " + name);
    const auto file = TPeerFileName::Resolve(folders_.Reports, name);
    // A missing file, or a directory of that name, is skipped without a log line.
    if (file && IsFile(*file))
        BackupAndDelete(*file);
}

void TMqttCommandHandler::RefreshLogo(const TXmlPacket& packet) {
    if (packet.Params.empty())
        return;
    const std::string name = packet.FirstValue();
    LogMessage(2, "(tmrPingTimer)  Setting new logo: " + name);
    // The name must resolve before anything is fetched, so a refused name never reaches
    // FetchResource.
    const auto file = TPeerFileName::Resolve(folders_.Resources, name);
    if (!file)
        return;
    // A failed fetch is only logged: a file of that name already in Resources is still set as the
    // logo below.
    if (!target_.FetchResource(name, folders_.Resources))
        LogMessage(3, "(tmrPingTimer) Logo not stored: " + name);
    // Checked again after the fetch: only a plain file inside Resources becomes the logo.
    if (TPeerFileName::Resolve(folders_.Resources, name) && IsFile(*file))
        target_.SetLogo(*file);
}

void TMqttCommandHandler::DeleteFile(const TXmlPacket& packet) {
    if (packet.Params.empty())
        return;
    const std::string name = packet.FirstValue();
    LogMessage(2, "(tmrPingTimer) Deleting file: " + name);
    // Deleting goes through the backup as well; a file that cannot be backed up stays where it is.
    const auto file = TPeerFileName::Resolve(folders_.Reports, name);
    if (file && IsFile(*file))
        BackupAndDelete(*file);
}

void TMqttCommandHandler::UploadFile(const TXmlPacket& packet) {
    if (packet.Params.empty())
        return;
    const std::string name = packet.FirstValue();
    LogMessage(2, "(tmrPingTimer) Uploading file: " + name);
    const auto file = TPeerFileName::Resolve(folders_.Reports, name);
    // StoreResource is called only for an existing plain file; a refused or missing name is
    // skipped without a log line.
    if (file && IsFile(*file) && !target_.StoreResource(*file))
        LogMessage(4, "(tmrPingTimer) Upload failed: " + name);
}

void TMqttCommandHandler::ResetReport(const TXmlPacket& packet) {
    if (packet.Params.empty())
        return;
    const std::string name = packet.FirstValue();
    LogMessage(2, "(tmrPingTimer) Resetting report file: " + name);
    const auto file = TPeerFileName::Resolve(folders_.Reports, name);
    // Receives the backup's path, so the old template can be copied back if the download fails.
    fs::path copy;
    // Any failure up to and including the delete leaves the current template in place, and no
    // download is tried.
    if (!file || !IsFile(*file) || !BackupAndDelete(*file, &copy))
        return;
    // Only the bare file name of the resolved path is passed for the download.
    if (target_.DownloadReport(file->filename().string(), folders_.Reports))
        return;
    // Without a new copy the till would have no template at all: the old one comes back.
    LogMessage(4, "(tmrPingTimer) Download failed: " + name);
    std::error_code error;
    // skip_existing leaves in place a file the failed download may still have written. The
    // error_code form keeps a failure from throwing.
    fs::copy_file(copy, *file, fs::copy_options::skip_existing, error);
    if (error)
        LogMessage(4,
                   "(tmrPingTimer) Could not restore " + file->string() + ": " + error.message());
}

std::optional<std::string> TMqttCommandHandler::ReportDownloadUrl(std::string_view reportsAddress,
                                                                  std::string_view fileName) {
    constexpr std::string_view secure = "https://";
    std::string_view rest = reportsAddress;
    if (rest.starts_with(secure))
        rest.remove_prefix(secure.size());
    else if (rest.find("://") != std::string_view::npos)
        return std::nullopt; // plain http or anything else: a template must not be swapped
    // host runs to the first slash or to the end. An empty setting, or an address that starts with
    // a slash, leaves it empty.
    const auto slash = rest.find('/');
    const std::string_view host = rest.substr(0, slash);
    // Refusing '@' rules out user-info forms, so the text before the first slash is exactly the
    // host that is contacted.
    if (host.empty() || fileName.empty()
        || host.find_first_of("@ \t\r\n") != std::string_view::npos)
        return std::nullopt;
    std::string url = std::string(secure) + std::string(rest);
    if (!url.ends_with('/'))
        url += '/';
    // Every byte other than letters, digits and - _ . ~ becomes %XX, one byte at a time. A
    // multi-byte character yields several groups, and a slash in the name is encoded instead of
    // starting a path segment.
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char c : fileName) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
            url += c;
        } else {
            url += '%';
            url += hex[byte >> 4];
            url += hex[byte & 15];
        }
    }
    return url;
}

void TMqttCommandHandler::ShowMessage(const TXmlPacket& packet) {
    std::string text;
    // Example: twelve parameter lines show the first ten and set cut; a joined text of 600
    // characters keeps 500 and ends in "...".
    const std::size_t lines = std::min(packet.Params.size(), kMaxOperatorMessageLines);
    for (std::size_t index = 0; index < lines; ++index)
        text += (index ? "\n" : "") + packet.Params[index];
    // A screenful at most: a peer must not cover the till with text.
    bool cut = lines < packet.Params.size();
    if (TUtf8Text::Length(text) > kMaxOperatorMessageChars) {
        text = TUtf8Text::Left(text, kMaxOperatorMessageChars);
        cut = true;
    }
    // The dots are added after the cut, so the shown text can run three characters past the limit,
    // plus the fixed prefix.
    target_.ShowOperatorMessage("Sporočilo operaterja: " + text + (cut ? "..." : ""));
}

void TMqttCommandHandler::FlushCache(const TXmlPacket& packet) {
    // An empty first value means nothing is flushed and nothing is logged.
    const std::string list = packet.FirstValue();
    if (list.empty())
        return;
    LogMessage(2, "(tmrPingTimer) Purge cache for table: " + list);
    target_.FlushCache(list);
}

void TMqttCommandHandler::RemoteHelp(const TXmlPacket& packet) {
    // The operator always decides: a packet may not open the till to remote control, Force
    // or not.
    if (!target_.ConfirmRemoteHelp(packet.Sender)) {
        LogMessage(2, "(MQTT) Remote help declined by the operator");
        return;
    }
    target_.StartRemoteHelp();
}

bool TMqttCommandHandler::BackupAndDelete(const fs::path& file, fs::path* copy) {
    // The delete is tried only after a backup succeeded, so this path never removes a report file
    // that has no copy.
    if (!BackupReportFile(file, copy)) {
        LogMessage(4, "(tmrPingTimer) Kept " + file.string() + " as it could not be backed up");
        return false;
    }
    std::error_code error;
    fs::remove(file, error);
    if (error) {
        LogMessage(4, "(tmrPingTimer) Could not delete " + file.string() + ": " + error.message());
        return false;
    }
    return true;
}

bool TMqttCommandHandler::BackupReportFile(const fs::path& file, fs::path* copy) {
    // Also false for a directory, so callers need not check the path first.
    if (!IsFile(file)) {
        LogMessage(3, "Backup skipped - no file to backup");
        return false;
    }
    const fs::path folder = folders_.Resources / "Backup";
    const fs::path target =
        folder / (file.stem().string() + "-" + Timestamp(clock_()) + file.extension().string());
    LogMessage(2, "Backing up file: " + file.string() + " to " + target.string());
    std::error_code error;
    // Succeeds when the folder already exists; it is created on first use.
    fs::create_directories(folder, error);
    if (!error)
        fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
    if (error) {
        LogMessage(4, "Backup failed!");
        return false;
    }
    LogMessage(1, "Backup successful.");
    // copy is optional; among the callers here only ResetReport asks for it.
    if (copy)
        *copy = target;
    return true;
}

} // namespace vesk
