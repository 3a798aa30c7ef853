/*
 * Reaches the plan's fixed arrays by 1-based numbers, turns their single-precision counts into
 * loop bounds, and fills or empties person slots. Element lookups share one clamp and counts
 * another, so neither leads outside an array. The sample loader writes through the same lookups
 * into the caller's record.
 */
#include "plan/planning.h"

#include <algorithm>
#include <cmath>

namespace morva {

namespace {

// With a count of 10, n = 0 gives index 0 and n = 11 gives index 9.
int clampIndex(int n, int count) { return std::clamp(n, 1, count) - 1; }

// Nearest whole number within 0..limit; NaN gives 0.
int wholeWithin(float value, int limit) {
  // Has to come first: NaN passes through the clamp unchanged, and converting it to int is
  // undefined.
  if (std::isnan(value)) return 0;
  // Clamping before the cast keeps infinity and huge counts within int. In the default rounding
  // mode a tie goes to the even number, so 2.5 gives 2.
  return static_cast<int>(std::clamp(std::nearbyint(static_cast<double>(value)), 0.0, double(limit)));
}

void setCollege(CollegePlan& college, const char* name, float startAge, float yearlyCost, float years,
                float inflationRate, float adjustedCost) {
  college.name = name;
  college.startAge = startAge;
  college.yearlyCost = yearlyCost;
  college.years = years;
  college.inflationRate = inflationRate;
  college.adjustedCost = adjustedCost;
}

}  // namespace

CollegePlan& PersonPlan::college(int c) { return colleges[clampIndex(c, kMaxColleges)]; }
const CollegePlan& PersonPlan::college(int c) const { return colleges[clampIndex(c, kMaxColleges)]; }
int PersonPlan::collegesInUse() const { return wholeWithin(collegeCount, kMaxColleges); }

int YearTable::rowsInUse() const { return wholeWithin(rowCount, kMaxYearRows); }

PersonPlan& PlanningData::person(int n) { return persons[clampIndex(n, kMaxPersons)]; }
const PersonPlan& PlanningData::person(int n) const { return persons[clampIndex(n, kMaxPersons)]; }
int PlanningData::personsInUse() const { return wholeWithin(personCount, kMaxPersons); }

void loadDemonstrationData(PlanningData& data, float& spareCode) {
  data.personCount = 2;

  // The computed figures are those of the computation, to whole dollars
  // (cents for the monthly deposits).
  PersonPlan& mary = data.person(1);
  mary.name = "Mary";
  mary.currentAge = 7;
  mary.collegeCount = 3;
  // 3506 is 1000 grown at 5% for the 11 years from age 7 to 18, 1710.34, plus 1795.86 for the
  // second year.
  setCollege(mary.college(1), "Local C/C", 18, 1000, 2, 5, 3506);
  setCollege(mary.college(2), "Regular U", 20, 4000, 2, 5, 15462);
  setCollege(mary.college(3), "Graduate U", 22, 6000, 2, 8, 39589);
  mary.currentFund = 10000;
  mary.growthRate = 8;
  mary.adjustedTotalCost = 58557;
  mary.totalYears = 6;
  mary.lumpSumNeeded = 7515;
  mary.monthlyDepositNeeded = 83.41f;

  PersonPlan& john = data.person(2);
  john.name = "John";
  john.currentAge = 12;
  john.collegeCount = 1;
  setCollege(john.college(1), "Regular U", 18, 4000, 4, 5, 23104);
  john.currentFund = 5000;
  john.growthRate = 10;
  john.adjustedTotalCost = 23104;
  john.totalYears = 4;
  john.lumpSumNeeded = 5275;
  john.monthlyDepositNeeded = 94.51f;

  spareCode = 1;
}

void clearPerson(PlanningData& data, int n) {
  // Needed because person() clamps: without it 0 would empty person 1 and 11 would empty person
  // 10.
  if (n < 1 || n > kMaxPersons) return;
  data.person(n) = PersonPlan{};
}

}  // namespace morva
