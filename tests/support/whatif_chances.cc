// The engine's what-if chances of the demonstration sample, for the browser
// test to hold the page's own against: the sample analysed as the report
// analyses it on the report's day (SOURCE_DATE_EPOCH) with the default
// market, then each person's chance and the family's with the extras given.
//
// Usage: whatif_chances LUMP1 MONTH1 LUMP2 MONTH2 ...  (dollars, persons in order)
// Prints "person N SHARE" a person and "family SHARE", the shares of the
// paths kept for the what-if, to 17 digits.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "plan/compute.h"
#include "plan/market_paths.h"
#include "plan/planning.h"
#include "report/report_date.h"
#include "report/report_html.h"

int main(int argc, char** argv) {
  const std::optional<morva::report::ReportDate> date = morva::report::reportDateNow();
  if (!date) return 2;
  morva::PlanningData data;
  float spare = 0;
  morva::loadDemonstrationData(data, spare);
  morva::MarketModel model;
  model.firstRowMonths = morva::monthsToAugust(date->month);
  model.keepWhatIf = true;
  const std::vector<morva::report::PersonAnalysis> all = morva::report::analyseAll(data, &model);
  std::vector<morva::PersonRisk> risks;
  std::vector<double> lump, monthly;
  for (std::size_t p = 0; p < all.size(); ++p) {
    const double l = 1 + 2 * p < static_cast<std::size_t>(argc) ? std::atof(argv[1 + 2 * p]) : 0;
    const double m = 2 + 2 * p < static_cast<std::size_t>(argc) ? std::atof(argv[2 + 2 * p]) : 0;
    if (!all[p].risk) continue;
    risks.push_back(*all[p].risk);
    lump.push_back(l);
    monthly.push_back(m);
    std::printf("person %d %.17g\n", all[p].number, all[p].risk->chanceWith(l, m));
  }
  std::printf("family %.17g\n", morva::familyChanceWith(risks, lump, monthly));
  return 0;
}
