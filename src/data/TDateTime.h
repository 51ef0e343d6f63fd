#pragma once

#include <chrono>
#include <compare>
#include <string>

namespace vesk {

/// A date and time as the shared database and the back office count it: days since
/// 30 December 1899 in the whole part, the time of day as the fraction. Kept as a value
/// type so screens, documents and datasets pass it around without a clock or a time zone.
class TDateTime {
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double days)
        : days_(days) {}

    /// The given civil date and time; no range check beyond what the arithmetic needs.
    [[nodiscard]] static TDateTime FromDate(int year, int month, int day, int hour = 0,
                                            int minute = 0, int second = 0);

    /// The same local moment as the query layer's whole-second time points.
    [[nodiscard]] static TDateTime FromLocalSeconds(std::chrono::local_seconds moment);
    /// This moment rounded to whole seconds.
    [[nodiscard]] std::chrono::local_seconds ToLocalSeconds() const;

    /// The local date and time of this machine.
    [[nodiscard]] static TDateTime Now();

    [[nodiscard]] constexpr double Days() const { return days_; }
    [[nodiscard]] constexpr bool IsZero() const { return days_ == 0.0; }

    [[nodiscard]] int Year() const;
    [[nodiscard]] int Month() const;
    [[nodiscard]] int Day() const;
    [[nodiscard]] int Hour() const;
    [[nodiscard]] int Minute() const;
    [[nodiscard]] int Second() const;

    /// The same day and time `months` months later (earlier when negative); a day that the
    /// target month lacks becomes its last day (31 March − 1 month = 29 February 2024).
    [[nodiscard]] TDateTime AddMonths(int months) const;
    [[nodiscard]] TDateTime StartOfMonth() const;
    [[nodiscard]] TDateTime EndOfMonthDay() const;

    [[nodiscard]] static int DaysInMonth(int year, int month);

    /// "dd.mm.yyyy"
    [[nodiscard]] std::string ToDateText() const;

    constexpr auto operator<=>(const TDateTime&) const = default;

private:
    struct TCivil {
        int Year = 0;
        int Month = 0;
        int Day = 0;
        int SecondOfDay = 0;
    };
    [[nodiscard]] TCivil ToCivil() const;

    double days_ = 0.0;
};

} // namespace vesk
