/*
 * Checks the sample loader, the emptying of one slot, and the clamped lookups and counts. Each
 * test builds its own records, so none depends on the order in which they run. The clearing test
 * uses the loader to fill its slots, so the fields it expects to be empty must be ones the sample
 * sets.
 */
#include "plan/planning.h"

#include <gtest/gtest.h>

#include <limits>

namespace morva {
namespace {

TEST(PlanningDataTest, DemonstrationDataSetsTheSampleAndKeepsEverythingElse) {
  PlanningData data;
  for (int n : {1, 2}) {  // items F to I, and John's colleges 2 and 3, are not part of the sample
    PersonPlan& p = data.person(n);
    // Non-zero on purpose: a loader that reset these items to zero would otherwise go unnoticed.
    p.lumpSumAmount = 100, p.lumpSumYear = 2, p.monthlyAmount = 30, p.monthlyStartYear = 4;
  }
  // The last value, 4, is the adjusted cost checked below; the loader writes only college 1 of
  // this person.
  data.person(2).college(2) = {"Kept", 30, 1, 2, 3, 4};
  data.person(3).name = "Third";
  data.economicAssumptions = {6, 9};
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);

  EXPECT_EQ(spareCode, 1);
  EXPECT_EQ(data.personCount, 2);
  const PersonPlan& mary = data.person(1);
  EXPECT_EQ(mary.name, "Mary");
  EXPECT_EQ(mary.collegeCount, 3);
  EXPECT_EQ(mary.college(3).name, "Graduate U");
  EXPECT_EQ(mary.college(3).inflationRate, 8);
  EXPECT_EQ(mary.college(2).adjustedCost, 15462);
  // The f suffix matters: the double 83.41 differs from the stored single, and EXPECT_EQ allows no
  // difference.
  EXPECT_EQ(mary.monthlyDepositNeeded, 83.41f);
  const PersonPlan& john = data.person(2);
  EXPECT_EQ(john.college(1).name, "Regular U");
  EXPECT_EQ(john.lumpSumNeeded, 5275);
  EXPECT_EQ(john.college(2).name, "Kept");
  EXPECT_EQ(john.college(2).adjustedCost, 4);
  for (int n : {1, 2}) {
    const PersonPlan& p = data.person(n);
    EXPECT_EQ(p.lumpSumAmount, 100);
    EXPECT_EQ(p.lumpSumYear, 2);
    EXPECT_EQ(p.monthlyAmount, 30);
    EXPECT_EQ(p.monthlyStartYear, 4);
  }
  EXPECT_EQ(data.person(3).name, "Third");
  EXPECT_EQ(data.economicAssumptions.growthRateForAll, 9);

  // The sums on the general menu's totals line.
  EXPECT_EQ(mary.adjustedTotalCost + john.adjustedTotalCost, 81661);
  // Whole dollars of this size are exact in singles, so 7515 + 5275 must equal 12790 exactly.
  EXPECT_EQ(mary.lumpSumNeeded + john.lumpSumNeeded, 12790);
  // 83.41 and 94.51 have no exact binary form, so this sum is compared within a few units in the
  // last place.
  EXPECT_FLOAT_EQ(mary.monthlyDepositNeeded + john.monthlyDepositNeeded, 177.92f);
}

TEST(PlanningDataTest, ClearingAPersonEmptiesOnlyThatSlot) {
  PlanningData data;
  float spareCode = 0;
  loadDemonstrationData(data, spareCode);
  clearPerson(data, 1);
  clearPerson(data, 0);  // no such person: nothing happens
  clearPerson(data, 11);
  const PersonPlan& mary = data.person(1);
  EXPECT_EQ(mary.name, "");
  EXPECT_EQ(mary.collegeCount, 0);
  // The sample fills this college, so an empty name shows that clearing reaches the nested
  // colleges too.
  EXPECT_EQ(mary.college(3).name, "");
  EXPECT_EQ(mary.college(3).startAge, 0);
  EXPECT_EQ(mary.growthRate, 0);
  EXPECT_EQ(mary.monthlyDepositNeeded, 0);
  // Clearing closes no gap: the second person stays in slot 2 and the count still covers both
  // slots.
  EXPECT_EQ(data.personCount, 2);
  EXPECT_EQ(data.person(2).name, "John");
}

TEST(PlanningDataTest, SlotNumbersOutOfRangeStayInside) {
  PlanningData data;
  data.person(1).name = "first";
  data.person(10).name = "last";
  EXPECT_EQ(data.person(0).name, "first");
  EXPECT_EQ(data.person(-5).name, "first");
  EXPECT_EQ(data.person(11).name, "last");
  PersonPlan& person = data.person(1);
  person.college(1).name = "college 1";
  person.college(3).name = "college 3";
  // Equal addresses show that both numbers reach the very same college, not two that merely hold
  // equal values.
  EXPECT_EQ(&person.college(0), &person.college(1));
  EXPECT_EQ(&person.college(-2), &person.college(1));
  EXPECT_EQ(&person.college(4), &person.college(3));
  EXPECT_EQ(person.college(0).name, "college 1");
  EXPECT_EQ(person.college(4).name, "college 3");
  // 10.4 rounds to 10, 37 is cut to 10, -2 is raised to 0, and the tie 2.5 goes to the even 2.
  for (auto [count, inUse] : {std::pair{3.0f, 3}, {10.4f, 10}, {37.0f, 10}, {-2.0f, 0}, {2.5f, 2}}) {
    data.personCount = count;
    EXPECT_EQ(data.personsInUse(), inUse) << count;
  }
}

// Covers rounding (0.5 gives 0, 2.6 gives 3), both limits, and the values that have no whole
// number: NaN gives 0, while the infinities end at 3 and 0.
TEST(PlanningDataTest, CollegesInUseIsTheCountHeldWithinNoneToThree) {
  struct Case {
    float collegeCount;
    int inUse;
  } cases[] = {
      {0, 0},
      {1, 1},
      {2, 2},
      {3, 3},
      {0.4f, 0},
      {0.5f, 0},
      {2.5f, 2},
      {2.6f, 3},
      {-1, 0},
      {-0.4f, 0},
      {7, 3},
      {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 3},
      {-std::numeric_limits<float>::infinity(), 0},
  };
  for (const Case& c : cases) {
    PersonPlan person;
    person.collegeCount = c.collegeCount;
    EXPECT_EQ(person.collegesInUse(), c.inUse) << c.collegeCount;
  }
  // A cleared person lists no college, on the screen and on paper alike.
  EXPECT_EQ(PersonPlan{}.collegesInUse(), 0);
}

}  // namespace
}  // namespace morva
