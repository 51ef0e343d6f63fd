#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vesk {

/// One entry of a chooser of the settings screen: a template or a document type.
struct TSettingsChoice {
    int Id = 0;
    std::string Name;
};

/// What the settings screen may ask of the rest of the till. The program implements it over
/// its managers, tests over the demo database and the test broker.
class ISettingsServices {
public:
    using TDisplayFound = std::function<void(const std::string& displayId)>;

    virtual ~ISettingsServices() = default;

    /// Report templates of a document type, by id.
    [[nodiscard]] virtual std::vector<TSettingsChoice> Templates(int docTypeId) = 0;
    /// Active document types, by id.
    [[nodiscard]] virtual std::vector<TSettingsChoice> DocumentTypes() = 0;
    /// Names of the installed printers (print queues).
    [[nodiscard]] virtual std::vector<std::string> Printers() = 0;

    /// Writes every setting: the INI file, then the database. False when a write failed.
    [[nodiscard]] virtual bool SaveSettings() = 0;
    /// Writes the workstation settings (the INI file).
    [[nodiscard]] virtual bool SaveLocalSettings() = 0;
    /// Writes a database variable.
    [[nodiscard]] virtual bool SetVariable(const std::string& name, const std::string& value) = 0;

    /// Asks the customer displays to name themselves: `found` gets every answer (on the
    /// user-interface thread) until `EndDisplayRequest`. False when the request was not sent.
    [[nodiscard]] virtual bool RequestDisplays(const std::string& displayName,
                                               TDisplayFound found) = 0;
    virtual void EndDisplayRequest() = 0;
};

} // namespace vesk
