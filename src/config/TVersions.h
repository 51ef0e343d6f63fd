#pragma once

// The running program's version against the current, minimal and maximal versions the
// database announces (variables VERSION_CURRENT_<APP>, VERSION_MINIMAL_<APP>,
// VERSION_MAXIMAL_<APP>). Those are read at every question, never kept for later.

#include "config/TVersion.h"

#include <string>

namespace vesk {

class IVariableStore;

struct TVersions {
    /// An empty maximal version means no upper bound.
    static constexpr const char* kUnboundedMaximal = "2500.01.01.01";

    TVersion ApplicationVersion; ///< the running program's
    TVersion MinimalVersion;     ///< last read
    TVersion MaximalVersion;     ///< last read
    TVersion CurrentVersion;     ///< last read
    std::string AppName;

    /// AppName becomes `name` + "_" ("" stays "").
    explicit TVersions(const std::string& name = "");

    /// The variable name for `prefix` ("VERSION_CURRENT_"): AppName without "_", upper case.
    [[nodiscard]] std::string VariableName(const std::string& prefix) const;

    TVersion GetCurrentVersion(IVariableStore& store);
    TVersion GetMinimalVersion(IVariableStore& store);
    TVersion GetMaximalVersion(IVariableStore& store);

    [[nodiscard]] bool ApplicationVersionBelowCurrent(IVariableStore& store);
    [[nodiscard]] bool ApplicationVersionBelowMinimal(IVariableStore& store);
    [[nodiscard]] bool ApplicationVersionAboveMaximal(IVariableStore& store);
    [[nodiscard]] std::string GetApplicationVersionString() const;
};

} // namespace vesk
