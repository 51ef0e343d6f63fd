/*
 * Stores a moment as a double count of days from 30 December 1899, with the time of day as the
 * fraction. Conversions to and from calendar dates go through day counts relative to 1 January
 * 1970, and kEpochOffset moves between the two origins. ToCivil rounds to whole seconds and backs
 * every field accessor, the month helpers and the text form. AddMonths, StartOfMonth and
 * EndOfMonthDay split the value with ToCivil and rebuild it with FromDate.
 */
#include "data/TDateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace vesk {
namespace {

// Day 0 of the count, 30 December 1899, as days since 1 January 1970.
constexpr long kEpochOffset = -25569;

// Days since 1 January 1970 of a civil date (proleptic Gregorian calendar).
long DaysFromCivil(long year, long month, long day) {
    // Counts years from March, so January and February belong to the previous year and the leap
    // day falls at the end of a year.
    year -= month <= 2 ? 1 : 0;
    // Era is a 400-year block; the subtraction makes the division round down for negative years.
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    // For a month index m counted from March, (153*m + 2) / 5 gives the days before that month;
    // e.g. April (m = 1) gives 31.
    const long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // Check: 1 January 1970 gives year 1969, era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080,
    // so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

void CivilFromDays(long days, int& year, int& month, int& day) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    // The divisions by 1460, 36524 and 146096 remove the leap days so that dividing by 365 gives
    // the year within the era.
    const long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long monthIndex = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    // Month indexes 0-9 are March to December; 10 and 11 are January and February of the next
    // calendar year, hence the year correction below.
    month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

} // namespace

TDateTime TDateTime::FromDate(int year, int month, int day, int hour, int minute, int second) {
    // Subtracting the negative offset adds 25569, so 1 January 1970 becomes 25569 and 30 December
    // 1899 becomes 0.
    const long days = DaysFromCivil(year, month, day) - kEpochOffset;
    // The time is a fraction of a day; 12:00:00 gives 0.5.
    const double time = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
    return TDateTime(static_cast<double>(days) + time);
}

TDateTime TDateTime::FromLocalSeconds(std::chrono::local_seconds moment) {
    const auto seconds = moment.time_since_epoch().count();
    return TDateTime(static_cast<double>(seconds) / 86400.0 - kEpochOffset);
}

std::chrono::local_seconds TDateTime::ToLocalSeconds() const {
    // Back to seconds since the 1970 origin, rounded to the nearest second.
    const double seconds = std::round((days_ + kEpochOffset) * 86400.0);
    return std::chrono::local_seconds(std::chrono::seconds(static_cast<long long>(seconds)));
}

TDateTime TDateTime::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return FromDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                    local.tm_min, local.tm_sec);
}

TDateTime::TCivil TDateTime::ToCivil() const {
    // Whole seconds, rounded, so 0.999999 of a day does not read as 23:59:59.9.
    const double totalSeconds = std::round(days_ * 86400.0);
    // Floor, not truncation, so a value before day 0 keeps a positive time of day: -0.25 gives
    // -21600 s, day -1 and SecondOfDay 64800, i.e. 18:00 on 29 December 1899.
    const double dayNumber = std::floor(totalSeconds / 86400.0);
    TCivil civil;
    civil.SecondOfDay = static_cast<int>(totalSeconds - dayNumber * 86400.0);
    CivilFromDays(static_cast<long>(dayNumber) + kEpochOffset, civil.Year, civil.Month, civil.Day);
    return civil;
}

// Each accessor runs the full conversion again.
int TDateTime::Year() const {
    return ToCivil().Year;
}
int TDateTime::Month() const {
    return ToCivil().Month;
}
int TDateTime::Day() const {
    return ToCivil().Day;
}
int TDateTime::Hour() const {
    return ToCivil().SecondOfDay / 3600;
}
int TDateTime::Minute() const {
    return ToCivil().SecondOfDay / 60 % 60;
}
int TDateTime::Second() const {
    return ToCivil().SecondOfDay % 60;
}

int TDateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // Divisible by 4 but not by 100, or by 400: 2000 is a leap year and 1900 is not.
    return month == 2 && leap ? 29 : kDays[(month - 1) % 12];
}

TDateTime TDateTime::AddMonths(int months) const {
    const TCivil civil = ToCivil();
    // Months are counted from year 0: 31 March 2024 minus 1 gives 24289, year 2024, month 2, and
    // day min(31, 29) = 29.
    const int monthIndex = civil.Year * 12 + (civil.Month - 1) + months;
    // The subtraction rounds the division down for negative month counts.
    const int year = monthIndex >= 0 ? monthIndex / 12 : (monthIndex - 11) / 12;
    const int month = monthIndex - year * 12 + 1;
    const int day = std::min(civil.Day, DaysInMonth(year, month));
    // The fraction of the day is kept and added back to the rebuilt date; it is never negative
    // because of the floor.
    const double time = days_ - std::floor(days_);
    return TDateTime(FromDate(year, month, day).Days() + time);
}

TDateTime TDateTime::StartOfMonth() const {
    const TCivil civil = ToCivil();
    return FromDate(civil.Year, civil.Month, 1);
}

TDateTime TDateTime::EndOfMonthDay() const {
    const TCivil civil = ToCivil();
    // The result is midnight at the start of the month's last day.
    return FromDate(civil.Year, civil.Month, DaysInMonth(civil.Year, civil.Month));
}

std::string TDateTime::ToDateText() const {
    const TCivil civil = ToCivil();
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", civil.Day, civil.Month, civil.Year);
    return text;
}

} // namespace vesk
