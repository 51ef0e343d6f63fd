/*
 * Builds the variable names from AppName, reads the announced versions uncached, keeps the last
 * read in the matching field and compares ApplicationVersion with it part by part.
 */
#include "config/TVersions.h"

#include "config/IVariableStore.h"

namespace vesk {

TVersions::TVersions(const std::string& name)
    : AppName(name.empty() ? name : name + "_") {}

std::string TVersions::VariableName(const std::string& prefix) const {
    std::string name = prefix;
    // Every underscore in AppName is dropped and a to z are raised: "pos" becomes "pos_", and the
    // prefix "VERSION_CURRENT_" then gives "VERSION_CURRENT_POS".
    for (const char c : AppName)
        if (c != '_')
            name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return name;
}

// Direct reads: another workstation may announce a new version while this one runs.
TVersion TVersions::GetCurrentVersion(IVariableStore& store) {
    CurrentVersion = TVersion::Parse(store.GetVariable(VariableName("VERSION_CURRENT_"), false));
    return CurrentVersion;
}

TVersion TVersions::GetMinimalVersion(IVariableStore& store) {
    MinimalVersion = TVersion::Parse(store.GetVariable(VariableName("VERSION_MINIMAL_"), false));
    return MinimalVersion;
}

TVersion TVersions::GetMaximalVersion(IVariableStore& store) {
    const auto text = store.GetVariable(VariableName("VERSION_MAXIMAL_"), false);
    MaximalVersion = TVersion::Parse(text.empty() ? kUnboundedMaximal : text);
    return MaximalVersion;
}

bool TVersions::ApplicationVersionBelowCurrent(IVariableStore& store) {
    // Each check re-reads the variable, so it also refreshes the stored field.
    return ApplicationVersion < GetCurrentVersion(store);
}

bool TVersions::ApplicationVersionBelowMinimal(IVariableStore& store) {
    return ApplicationVersion < GetMinimalVersion(store);
}

bool TVersions::ApplicationVersionAboveMaximal(IVariableStore& store) {
    return ApplicationVersion > GetMaximalVersion(store);
}

std::string TVersions::GetApplicationVersionString() const {
    return ApplicationVersion.ToString();
}

} // namespace vesk
