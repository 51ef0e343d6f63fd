/*
 * Keeps datasets and parameters in maps keyed by the upper-cased name, so every store and lookup
 * first folds the name through Key.
 */
#include "printing/TReportData.h"

#include <cctype>

namespace vesk {

std::string TReportData::Key(const std::string& name) {
    std::string key = name;
    for (char& c : key) {
        // The unsigned char cast keeps bytes above 127 valid for toupper; "Items" and "ITEMS" land
        // on one key.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return key;
}

void TReportData::SetDataset(const std::string& name, const TDataset* dataset) {
    // A dataset stored as null reads back the same as a missing name.
    datasets_[Key(name)] = dataset;
}

const TDataset* TReportData::Dataset(const std::string& name) const {
    const auto found = datasets_.find(Key(name));
    return found == datasets_.end() ? nullptr : found->second;
}

void TReportData::SetParam(const std::string& name, std::string value) {
    params_[Key(name)] = std::move(value);
}

bool TReportData::HasParam(const std::string& name) const {
    return params_.count(Key(name)) != 0;
}

std::string TReportData::Param(const std::string& name) const {
    const auto found = params_.find(Key(name));
    return found == params_.end() ? std::string() : found->second;
}

} // namespace vesk
