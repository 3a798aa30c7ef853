// computePerson: one person's funding figures and year-by-year table.
//
// From the person's items A to K it works out each college's inflated cost,
// the fund's development year by year (the fund proper growing yearly, the
// monthly contributions in their own account compounded monthly until the
// first college year), the lump sum that would have to be added now to cover
// every shortfall, and the monthly deposit that would do the same. Pure: no
// screen, no file, no other person; it keeps only the last powers it worked
// out, which the same arguments give again bit for bit.
#pragma once

#include "plan/planning.h"

namespace morva {

enum class ComputeResult {
  Computed,
  BadCollegeCount,         // collegeCount not a whole number 0 to 3
  NotANumber,              // an item in use is infinite or NaN
  StartsBeforeCurrentAge,  // college 1 starts before the current age
  TooManyRows,             // the plan needs more than 31 rows
  NoRows,                  // the plan ends before its first row
  CollegeOutsideTable,     // a college year falls outside the plan's rows
  ResultNotFinite,         // the rates or amounts give a figure that is not finite
};

// Computes the person. On Computed the person's computed figures (and a zero
// growth rate, which becomes 1) and the table are written; on any refusal
// neither the person nor the table changes.
ComputeResult computePerson(PersonPlan& person, YearTable& table);

// The row a college year's position (its start row s_c, s_c + 1, ...)
// selects: the nearest whole number, an exact half rounding up.
double collegeRowOf(double position);

// Whether computePerson computes the plan as it stands; works on a copy and
// changes nothing.
bool isComputable(const PersonPlan& person);

// Written on a person's summary line in place of its four amounts when the
// plan cannot be computed; such a person is left out of the totals.
inline constexpr const char* kNotComputableMark = "** PLAN CAN NOT BE COMPUTED **";

// The refusal in the user's words (under 60 characters); "" for Computed.
const char* refusalText(ComputeResult result);

}  // namespace morva
