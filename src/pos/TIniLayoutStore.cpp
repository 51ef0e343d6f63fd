/*
 * Reads and writes form layouts in an INI file, opening the file anew for each call so each read
 * sees what was last saved. ReadLayout turns a form's section into a TFormLayout and leaves each
 * missing size or position key empty. WriteLayout writes only the keys that hold a value, then
 * saves the file and logs when saving fails.
 */
#include "pos/TIniLayoutStore.h"

#include "log/Log.h"
#include "platform/TIniFile.h"

#include <limits>

namespace vesk {
namespace {

// The smallest int marks a key as absent, so a stored value equal to it also reads as missing.
constexpr int kMissing = std::numeric_limits<int>::min();

std::optional<int> ReadKey(const TIniFile& ini, const std::string& section, const char* key) {
    const int value = ini.ReadInteger(section, key, kMissing);
    return value == kMissing ? std::nullopt : std::optional<int>(value);
}

void WriteKey(TIniFile& ini, const std::string& section, const char* key,
              const std::optional<int>& value) {
    // A key with no value is left as it is in the file, not removed, so an older value survives.
    if (value)
        ini.WriteInteger(section, key, *value);
}

} // namespace

TIniLayoutStore::TIniLayoutStore(std::filesystem::path iniFile)
    : iniFile_(std::move(iniFile)) {}

std::optional<TFormLayout> TIniLayoutStore::ReadLayout(const std::string& formName) {
    const TIniFile ini(iniFile_);
    if (!ini.SectionExists(formName))
        return std::nullopt;
    TFormLayout layout;
    // 1 reads as Minimized and 2 as Maximized; 0, a missing key or any other number reads as
    // Normal.
    const int state = ini.ReadInteger(formName, "WindowState", 0);
    layout.WindowState = state == 1   ? TWindowState::Minimized
                         : state == 2 ? TWindowState::Maximized
                                      : TWindowState::Normal;
    layout.Width = ReadKey(ini, formName, "Width");
    layout.Height = ReadKey(ini, formName, "Height");
    layout.Top = ReadKey(ini, formName, "Top");
    layout.Left = ReadKey(ini, formName, "Left");
    return layout;
}

void TIniLayoutStore::WriteLayout(const std::string& formName, const TFormLayout& layout) {
    TIniFile ini(iniFile_);
    ini.WriteInteger(formName, "WindowState", static_cast<int>(layout.WindowState));
    WriteKey(ini, formName, "Width", layout.Width);
    WriteKey(ini, formName, "Height", layout.Height);
    WriteKey(ini, formName, "Top", layout.Top);
    WriteKey(ini, formName, "Left", layout.Left);
    if (!ini.UpdateFile())
        LogMessage(3,
                   "(TIniLayoutStore) Layout of " + formName + " not saved: " + iniFile_.string());
}

} // namespace vesk
