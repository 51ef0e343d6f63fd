#pragma once

#include "data/TDataset.h"

#include <map>
#include <string>

namespace vesk {

/// What a template is printed from: named datasets ("Document", "Items", ...) and named
/// report parameters. Dataset and parameter names match without regard to letter case.
/// The datasets are not owned; they must outlive the layout.
class TReportData {
public:
    void SetDataset(const std::string& name, const TDataset* dataset);
    /// Null when there is no dataset of that name.
    [[nodiscard]] const TDataset* Dataset(const std::string& name) const;

    /// Replaces a parameter of the same name.
    void SetParam(const std::string& name, std::string value);
    [[nodiscard]] bool HasParam(const std::string& name) const;
    /// Empty text for a missing parameter.
    [[nodiscard]] std::string Param(const std::string& name) const;
    [[nodiscard]] const std::map<std::string, std::string>& Params() const { return params_; }

private:
    static std::string Key(const std::string& name);

    std::map<std::string, const TDataset*> datasets_;
    std::map<std::string, std::string> params_;
};

} // namespace vesk
