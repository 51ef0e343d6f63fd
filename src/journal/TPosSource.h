#pragma once

#include <string>

namespace vesk {

/// A place an order can belong to (a table, a counter, a named open order), drawn as a tile
/// on the floor plan. Position and size are percent of the floor plan's width and height.
struct TPosSource {
    int Id = 0;
    std::string Description;
    double X = 50;
    double Y = 50;
    double Width = 0;
    double Height = 0;
    std::string Color; ///< stored form: a colour constant name or "$" + eight hex digits
    std::string DefaultUser;
    std::string Params; ///< flags; "FREE" and "CLEAR" steer the counter entry
};

} // namespace vesk
