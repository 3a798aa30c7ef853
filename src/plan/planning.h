// Planning data of the education funding analysis: up to ten persons, each
// with up to three colleges one after the other, the two rates set for all
// persons, and the year-by-year table that the computation produces.
//
// Every number is a single, counts and ages included; a default-made record is
// all zeros with empty names (a cleared person). Letters A to K are the items
// of the data sheet.
#pragma once

#include <array>
#include <string>

namespace morva {

inline constexpr int kMaxPersons = 10;
inline constexpr int kMaxColleges = 3;
inline constexpr int kMaxYearRows = 31;  // rows 0 to 30

struct CollegePlan {
  std::string name;
  float startAge = 0;       // B: age of the person when this college starts
  float yearlyCost = 0;     // C: cost per year at today's prices
  float years = 0;          // D: number of years at this college
  float inflationRate = 0;  // E: yearly increase of the cost, percent
  float adjustedCost = 0;   // computed: the cost over all its years, inflated
};

struct PersonPlan {
  std::string name;
  float currentAge = 0;    // A
  float collegeCount = 0;  // 1 to 3 in use; 0 for a cleared person
  std::array<CollegePlan, kMaxColleges> colleges;
  float lumpSumAmount = 0;     // F
  float lumpSumYear = 0;       // G: years from now, 0 = now
  float monthlyAmount = 0;     // H
  float monthlyStartYear = 0;  // I: years from now, 0 = now
  float currentFund = 0;       // J
  float growthRate = 0;        // K: after-tax growth of the fund, percent
  float adjustedTotalCost = 0;
  float totalYears = 0;
  float lumpSumNeeded = 0;
  float monthlyDepositNeeded = 0;

  // College c, 1 to 3; a number out of range gives the nearest college.
  CollegePlan& college(int c);
  const CollegePlan& college(int c) const;
  // collegeCount as a loop bound: the nearest whole number within 0 to 3
  // (NaN gives 0, so a cleared person has no college).
  int collegesInUse() const;
};

struct EconomicAssumptions {
  float inflationRateForAll = 0;  // percent; 0 until first set
  float growthRateForAll = 0;     // percent; 0 until first set
};

struct YearRow {
  float year = 0;  // the row number t: the year that begins t years from now
  float additions = 0;
  float earnings = 0;
  float balance = 0;  // before the year's disbursement
  float disbursement = 0;
  float endBalance = 0;
};

// A person's year-by-year table; rows 0 to rowCount - 1 are in use.
struct YearTable {
  float begin = 0;     // the current fund J, shown on the "Begin:" line
  float rowCount = 0;  // N, 0 before the first computation, else 1 to 31
  std::array<YearRow, kMaxYearRows> rows{};
  bool smallBalanceNote = false;  // the last end balance is off only by rounding
  float fundBalance = 0;          // the fund after the last row's disbursement

  // Where the computation placed the plan's events, as it found them:
  int firstCollegeRow = 0;  // s1, the row of college 1's first year; 0 for a cleared person
  // The row of each college's first year (colleges in use); a college of no
  // whole year may start outside the table, held within -1000 to 1000.
  std::array<int, kMaxColleges> collegeStartRows{};
  int lumpSumRow = -1;                 // the row the planned lump sum F is paid in; -1 for none
  int firstMonthlyRow = kMaxYearRows;  // the first row paying the planned monthly H; 31 for none

  // rowCount as a loop bound, held within 0 to 31.
  int rowsInUse() const;
};

struct PlanningData {
  std::array<PersonPlan, kMaxPersons> persons;  // person n is persons[n - 1]
  float personCount = 0;                        // persons 1 to personCount are in use
  EconomicAssumptions economicAssumptions;

  // Person n, 1 to 10; a number out of range gives the nearest person.
  PersonPlan& person(int n);
  const PersonPlan& person(int n) const;
  // personCount as a loop bound: the nearest whole number within 0 to 10.
  int personsInUse() const;
};

// Loads the built-in two-person sample: sets personCount to 2 and the sample's
// values of Mary (person 1) and John (person 2); items F to I and every field
// the sample does not name keep what they hold. Also sets spareCode (the
// in-memory control record's field) to 1. Touches no file.
void loadDemonstrationData(PlanningData& data, float& spareCode);

// Empties person n (1 to 10): all numbers 0, names empty, collegeCount 0.
// personCount and the other persons stay. Any other n changes nothing.
void clearPerson(PlanningData& data, int n);

}  // namespace morva
