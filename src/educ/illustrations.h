// The printed illustrations of the analysis module, written to a Printer.
//
// Three printouts: the detailed illustration of one person (one sheet), the
// main illustration followed by one detailed page per person, and the main
// illustration followed by a data recap of every person. Pages end with
// counted blank lines only, never a control code. With the laser set-up a
// printout begins with 4 blank lines and the filled pages end with 4 blank
// lines fewer. Every detailed page computes its person (no screen message);
// the computed figures stay with the person and the table in `table`.
//
// Failures of the printer are the stop message raised by the Printer; the
// lines sent before it stay sent.
#pragma once

#include <functional>

#include "console/printer.h"
#include "plan/planning.h"

namespace morva {

// Called where a sheet ends and the next begins: the print menus end the
// printer's page there and, when printing stops between pages, pause for the
// next sheet. May be empty.
using NextSheetPause = std::function<void()>;

struct IllustrationSetUp {
  bool laser = false;  // printerSetup 1
  NextSheetPause nextSheet;
};

// Lines of a full sheet; a laser page (after the first) has 4 fewer.
inline constexpr int kSheetLines = 66;
inline constexpr int kLaserLeadLines = 4;

// The main illustration page: 12 + personCount lines. The title names the
// sub-illustrations when `withSubIllustrations`.
void printMainIllustrationPage(Printer& printer, const PlanningData& data, bool withSubIllustrations);

// The data block of person n: always 16 lines (blank lines make up for
// fewer than three colleges).
void printPersonDataBlock(Printer& printer, const PersonPlan& person, int n);

// One detailed page of person n with its fill: computes the person into
// `table`, then 26 + rowCount lines and the blank lines that end the sheet.
// A plan that cannot be computed gets its data block, one line with the
// reason in place of the table, and blank lines to the same full sheet.
void printDetailedPage(Printer& printer, PersonPlan& person, int n, YearTable& table, bool laser);

// The detailed illustration of person n alone; it never pauses.
void printDetailedIllustration(Printer& printer, PlanningData& data, int n, YearTable& table, bool laser);

// The main illustration and its fill, then a detailed page per person 1 to
// personCount, each after the next-sheet pause.
void printMainAndSubIllustrations(Printer& printer, PlanningData& data, YearTable& table,
                                  const IllustrationSetUp& setUp);

// The main illustration, then the recap of every person with its page
// breaks (before persons 3, 6 and 9, each with the next-sheet pause) and the
// final fill.
void printMainIllustrationWithRecap(Printer& printer, const PlanningData& data, const IllustrationSetUp& setUp);

}  // namespace morva
