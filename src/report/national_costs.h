// The national average yearly cost of attendance that the family page shows
// beside the costs a family entered: one table, with its source and year, so
// that a later year is one edit here.
#pragma once

#include <array>

namespace morva::report {

struct NationalCost {
  const char* kind;  // the kind of college
  double yearly;     // dollars a year
};

// College Board, Trends in College Pricing 2024: the average cost of
// attendance for 2024-25 (tuition and fees, housing and food, books and
// supplies, transportation and other expenses) of a full-time undergraduate.
inline constexpr const char* kNationalCostsSource = "College Board, Trends in College Pricing 2024";
inline constexpr const char* kNationalCostsYear = "2024-25";
inline constexpr const char* kNationalCostsCovers = "tuition, fees, housing, food, books and other costs";
inline constexpr std::array<NationalCost, 3> kNationalCosts = {{
    {"Public four-year, in-state", 29910},
    {"Public four-year, out-of-state", 49080},
    {"Private nonprofit four-year", 62990},
}};

}  // namespace morva::report
