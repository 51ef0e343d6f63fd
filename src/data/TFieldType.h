#pragma once

namespace vesk {

/// Types of dataset columns. NULL is not a type: every column may hold it.
enum class TFieldType {
    Text,
    Integer,
    Money,
    Float,
    DateTime,
    Boolean,
};

} // namespace vesk
