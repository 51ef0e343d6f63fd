#pragma once

// A large one-line field for a decimal number typed on a keypad or keyboard; a comma or a
// point separates the decimals.

#include <QLineEdit>

#include <cstdint>

namespace vesk {

class TNumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit TNumberField(QWidget* parent = nullptr);

    /// The value in ten-thousandths; 0 for an empty or unfinished entry ("-", ",").
    [[nodiscard]] std::int64_t Value() const;
    [[nodiscard]] double Number() const;
    /// Shows `value` rounded to `decimals`, without trailing zero decimals.
    void SetValue(std::int64_t value, int decimals);
    /// Flips the sign of the entry.
    void Negate();
    /// Empties the field and leaves the cursor at its start.
    void ClearEntry();
};

} // namespace vesk
