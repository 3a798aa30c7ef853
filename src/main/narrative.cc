// The text screens that tell about the program rather than work on data: the
// program narrative presentation (main menu option 1, ending with the
// information pages of the distribution system), the GENERAL HELP/TRAINING
// MENU with its four topics (utilities item 4), and the two overview screens
// that replace that menu during the automatic presentation.
#include <string>
#include <string_view>

#include "control/control_record.h"
#include "main/main_session.h"
#include "main/presentation.h"

namespace morva {
namespace {

// Each element is one screen line, and the array length decides the height of the screen. With the
// three lines of the title block, these 18 lines, a rule and the prompt, the screen takes 23 lines
// of the 25 that the tests allow.
constexpr std::string_view kNarrativeFirst[] = {
    "     MORVA Software has for many years written professional financial planning",
    "software, used by financial planners, accountants and insurance professionals",
    "to analyse the complete financial situation of their clients. We have decided",
    "to make some of the planning modules of our professional programs widely",
    "available, so that individuals and families can work out their own plans",
    "with the same methods that the professionals use.",
    "     This program plans the funding of a college education for your children,",
    "grandchildren or any other persons you wish to help. It identifies the funding",
    "required, as a lump sum now or as monthly deposits, to cover the future costs",
    "of college, allowing for the rising cost of tuition, room and board over the",
    "years. Scholarships and grants are never certain; they are best left out of",
    "the plan and treated as an extra benefit when they are received. A plan is",
    "only as good as its last review: by updating your figures over time, as costs,",
    "savings and earnings change, you monitor the progress of each person's fund",
    "towards the funding goal.",
    "     The program is easy to use. Its menus and explanation screens hold all",
    "that you need to know to analyse your own education funding needs; just follow",
    "the menus and answer the questions as they come.",
};

// The empty strings count as lines too: 3 title lines, these 19, a rule and the prompt make 24, so
// one more line would fill the screen. The option numbers in the text are plain words and must be
// edited by hand if a menu is renumbered.
constexpr std::string_view kNarrativeSecond[] = {
    "     If you find this program useful, we would like to offer a few suggestions",
    "and to make a few requests of you:",
    "",
    "  1. Ask your software distributor to tell you when new MORVA planning modules",
    "     become available, or write to us and we will keep you informed of new",
    "     releases.",
    "",
    "  2. Education is only one of your financial goals. Plan it in view of your",
    "     total financial situation: an over-all analysis program that does this",
    "     for you is described at Utilities Option #2 (MAIN MENU OF OPTIONS,",
    "     Option 3, then Option 2 of the MAIN UTILITIES MENU).",
    "",
    "  3. Financial planning professionals: a demonstration kit of our professional",
    "     planning program can be ordered through Option 4 of the MAIN MENU OF",
    "     OPTIONS, Customer Service and Order Information.",
    "",
    "  4. If you would like the help of a professional planner, ask us to put you",
    "     in touch with the nearest professional user of our program, who can",
    "     review your plan with you.",
};

// The help note of the GENERAL HELP/TRAINING MENU, also shown by its overview.
constexpr std::string_view kHelpNote[] = {
    "  Most problems are solved by reviewing the help and training text on the item",
    "  in question. For other help call MORVA Customer Service at (555) 555-0100,",
    "  Monday to Friday, 9 AM to 5 PM. Out of hours, leave your name, your telephone",
    "  number and the best time to call you back, and we will return your call.",
};

// Printed through askNumber, whose answer is thrown away. The two trailing spaces belong to the
// prompt, as the test compares the whole line.
constexpr std::string_view kHelpPrompt = "Press RETURN For GENERAL HELP/TRAINING MENU:...  ";

// A view of one topic's text that owns nothing: the pointer refers to an array with static
// lifetime. The count travels with it because the topics differ in length and a bare pointer no
// longer knows its array's size.
struct HelpTopicText {
  std::string_view title;
  const std::string_view* lines;
  size_t count;
};

// showHelpTopic puts five lines of its own around a topic (rule, title, underline, rule, prompt),
// so a topic may have at most 20 lines to stay within 25. This one has 17 and gives a screen of
// 22.
constexpr std::string_view kTopicOperating[] = {
    "  Some general problems and their fixes (marked FIX=) are listed below. Most",
    "  of them come from the way the computer was started or where the program is.",
    "",
    "  1. On a floppy disk system the program does not run and the screen shows a",
    "     message such as \"Non-System disk or disk error\": the computer was not",
    "     first started from the operating system disk.",
    "     FIX= Start the computer with the operating system disk, then insert the",
    "     program disk and start the program.",
    "",
    "  2. On a hard disk the program name is not recognised (\"Bad command or file",
    "     name\"): you are not in the drive and directory that hold the program.",
    "     FIX= Change to the program's drive and directory (for example type CD",
    "     \\MORVA and press Return), then type TOLVER and press Return.",
    "",
    "  3. A report or questionnaire will not print: this is a printer problem.",
    "     FIX= Check that the printer is turned on, has paper, is on line and is",
    "     connected to the computer, then print again.",
};

// Opens with an empty line that separates the text from the underlined title. With 19 lines in all
// it gives a screen of 24, a total that the test checks exactly.
constexpr std::string_view kTopicStarting[] = {
    "",
    "  To start the program, go to the operating system prompt of the drive where",
    "  the program is installed, type TOLVER and press Return.",
    "",
    "  If the program stops with a message of this kind:",
    "",
    "       Type mismatch in module XXXXX at address XXX:XXX",
    "",
    "  the program on the disk has been damaged. Install it again from your",
    "  original disk, or replace the disk.",
    "",
    "       File not found in module XXXXX at address XXX:XXX",
    "",
    "  a file that the program needs is missing. Both program files, TOLVER (the",
    "  main program) and TOLVERM (the modules program), must be present in the",
    "  same directory, together with the data files.",
    "",
    "  If you cannot repair the problem, ask your distributor or MORVA Software",
    "  for a replacement disk.",
};

// The last line has to stay last: the test looks for it directly above the closing rule.
constexpr std::string_view kTopicStopping[] = {
    "",
    "THREE WAYS CAN BE USED TO EXIT THE PROGRAM:",
    "",
    "  1. Choose Option 5 of the MAIN MENU OF OPTIONS. In the planning module use",
    "     its Option 3 (without saving) or its Option 5 (saving new or changed",
    "     data) to return to the MAIN MENU OF OPTIONS first.",
    "",
    "  2. Hold down the Ctrl key and press Break (Ctrl and C on most systems). The",
    "     program stops with a break message; new or changed data is not saved,",
    "     and the restarted program will start at the last main menu used.",
    "",
    "  3. Switch the computer off. This has the same consequences as the second",
    "     way: new or changed data is lost.",
    "",
    "    (Suggest ONLY using Item One for EXIT of the Program)",
};

// At 19 lines this topic also leaves room for just one more before its screen passes 25.
constexpr std::string_view kTopicPrinting[] = {
    "",
    "  1. To print the screen: on most systems hold Shift and press PrtSc (or use",
    "     the print or copy command of your terminal).",
    "",
    "  2. The same illustration prints over and over: the disk or the program is",
    "     damaged; install the program again.",
    "",
    "  3. A \"Device fault/timeout\" stop message when printing: the printer is not",
    "     on, has no paper or the paper is jammed. Fix it and start the program",
    "     over; changed or new data is not saved.",
    "",
    "  4. Nothing prints and strange messages show on the screen: switch the",
    "     printer off and on again, which also clears its buffer.",
    "",
    "  5. Wrong spacing of the text lines: check the switches of the printer (see",
    "     the printer's manual).",
    "",
    "  6. Wrong spacing of the pages: see problem 5, or if you have a laser printer",
    "     set the program up for it at MAIN UTILITIES MENU #3.",
};

// Taking the array by reference lets the compiler deduce N, so the stored count cannot drift from
// the text when lines are added or removed. A pointer parameter would lose that length.
template <size_t N>
constexpr HelpTopicText topic(std::string_view title, const std::string_view (&lines)[N]) {
  return {title, lines, N};
}

// The position in this table is the menu number less one, so the order must match the items
// printed by showHelpMenu. A fifth topic would also need the limit of 4 raised in the answer loop
// there and in the range check of showHelpTopic.
constexpr HelpTopicText kTopics[] = {
    topic("GENERAL HELP/TRAINING MENU OPTION #1: GENERAL OPERATING ITEMS", kTopicOperating),
    topic("GENERAL HELP/TRAINING MENU OPTION #2: STARTING & OPERATING PROGRAM", kTopicStarting),
    topic("GENERAL HELP/TRAINING MENU OPTION #3: STOPPING PROGRAM", kTopicStopping),
    topic("GENERAL HELP/TRAINING MENU OPTION #4: PRINTING", kTopicPrinting),
};

// Works for arrays of any length because N is deduced, and an empty string comes out as a blank
// line.
template <size_t N>
void writeLines(Console& console, const std::string_view (&lines)[N]) {
  for (std::string_view line : lines) console.writeLine(line);
}

}  // namespace

// Shows two text screens, each held by continuePrompt, and then hands over to the information
// pages. The result is the main menu on every path; a stop at the first prompt merely gets there
// sooner, without the second screen and the pages.
MainScreen showNarrative(MainSession& session) {
  Console& console = session.console;
  writeTitleBlock(session);
  // The main menu's row for step 0 leaves the step alone, so without this line the presentation
  // would offer option 1 again and again. It has to come before the prompt: a stop sets the step
  // back to the beginning, and a later setStep would undo that. Outside the presentation the step
  // stays untouched.
  if (session.control.presentationRuns()) session.control.setStep(PresentationStep::NarrativeShown);
  writeLines(console, kNarrativeFirst);
  console.rule('-', 80);
  continuePrompt(session);

  // The clear comes before the stop is tested, so after a stop the main menu follows a blank
  // screen rather than the old text.
  console.clearScreen();
  // Only a stop at the prompt just answered can have set the mark: the main
  // menu resets it every time it is shown.
  if (session.stoppedMark == 1) return MainScreen::MainMenu;
  // These three lines repeat the title block by hand because the screen has already been cleared,
  // while writeTitleBlock starts with a clear of its own.
  console.rule('-', 80);
  console.writeLine(titleLine(session));
  console.rule('-', 80);
  writeLines(console, kNarrativeSecond);
  console.rule('-', 80);
  // A stop here still shows the pages: the stop has written the record, so
  // they read the presentation as off and use their plain prompt.
  continuePrompt(session);

  // The code chooses the page set. The stored record ends up with Distribution even if it held
  // another code before, while the code in memory is back at Nothing when this returns.
  runInformationPages(session, ResumeCode::Distribution);
  return MainScreen::MainMenu;
}

// Draws the menu, reads one number and turns it into the next screen. The chosen topic is passed
// on through session.helpTopic, since the topic is drawn by a separate call.
MainScreen showHelpMenu(MainSession& session) {
  Console& console = session.console;
  console.clearScreen();
  // This rule is 79 wide and the one under the title 80; the tests compare both.
  console.rule('-', 79);
  console.writeLine(titleLine(session));
  console.rule('-', 80);
  console.writeLine("GENERAL HELP/TRAINING MENU");
  console.writeLine("--------------------------");
  console.writeLine();
  writeLines(console, kHelpNote);
  console.writeLine();
  console.writeLine("    1. GENERAL OPERATING ITEMS");
  console.writeLine("    2. STARTING & OPERATING PROGRAM");
  console.writeLine("    3. STOPPING PROGRAM");
  console.writeLine("    4. PRINTING");
  console.writeLine();
  console.rule('-', 79);
  // A bare Return reads as 0. Text is refused inside askNumber with "Redo from start" and asked
  // again, so typing z here is no way to stop.
  const float answer = console.askNumber("Choose Option Desired or Press Return for MAIN UTILITIES MENU:..... ");
  // Every next screen begins by clearing, so no clear of its own is needed
  // here. utilitiesExplained is still 1: the utilities come without their
  // explanation screen.
  if (answer == 0.0f) return MainScreen::UtilitiesEntry;
  // Comparing as floats accepts whole choices alone: "4.0" equals 4, whereas 2.5 matches no n and
  // falls through to show the menu again, as 5 and -1 do. Cutting the answer to an int would turn
  // 2.5 into topic 2. The numbers 1 to 4 are exact in a float, so equality is reliable.
  for (int n = 1; n <= 4; ++n) {
    if (answer == static_cast<float>(n)) {
      session.helpTopic = n;
      return MainScreen::HelpTopic;
    }
  }
  return MainScreen::HelpMenu;
}

MainScreen showHelpTopic(MainSession& session) {
  // Guards the index below: a helpTopic of 0 would read the element before the table. An unusable
  // number leads back to the menu without drawing or asking.
  if (session.helpTopic < 1 || session.helpTopic > 4) return MainScreen::HelpMenu;
  const HelpTopicText& text = kTopics[session.helpTopic - 1];
  Console& console = session.console;
  console.clearScreen();
  console.rule('-', 79);
  console.writeLine(text.title);
  // The underline follows the title's length, 46 hyphens for the title of option 4, so a reworded
  // title needs no second edit.
  console.writeLine(std::string(text.title.size(), '-'));
  for (size_t i = 0; i < text.count; ++i) console.writeLine(text.lines[i]);
  console.rule('-', 79);
  // The answer only holds the screen; any number leads back to the menu.
  console.askNumber(kHelpPrompt);
  return MainScreen::HelpMenu;
}

// Two screens with a prompt each, and the way out is the utilities menu whether or not the user
// stops. It never sets the step: the step prompt that leads here has already moved it on to item
// 5, and setting it after a stop would undo the reset.
MainScreen showHelpOverview(MainSession& session) {
  Console& console = session.console;
  writeTitleBlock(session);
  console.writeLine("Utilities Option 4 - GENERAL HELP/TRAINING MENU");
  console.rule('.', 80);
  console.writeLine();
  console.writeLine("     The individual items of the help menus are not reviewed in the AUTOMATIC");
  console.writeLine("PRESENTATION. They should be reviewed in the non-automatic DEMONSTRATION MODE");
  console.writeLine("or in the REGULAR MODE.");
  console.writeLine();
  console.rule('.', 80);
  writeLines(console, kHelpNote);
  console.writeLine();
  console.writeLine("    1. GENERAL OPERATING ITEMS (General Problems and How to Fix)");
  console.writeLine("    2. STARTING PROGRAM (Some Other Options)");
  console.writeLine("    3. STOPPING PROGRAM (Various Ways)");
  console.writeLine("    4. PRINTING (Various Problems and Solutions)");
  console.writeLine();
  console.rule('-', 80);
  // A stop here does not skip the second screen.
  const bool stopped =
      stopCheck(session, console.askText(">>>>> Press Return to Continue (or Type z and Press Return to STOP):..... "));

  // The title is built again here, so after a stop on the first screen it no longer names the
  // automatic presentation.
  writeTitleBlock(session);
  console.writeLine("EDUCATION FUNDING PLANNER MODULES HELP/TRAINING MENU");
  console.writeLine("----------------------------------------------------");
  console.rule('.', 80);
  console.writeLine("     This menu is reached from the EDUCATION PLANNING MODULES MENU at its");
  console.writeLine("Option 3, Module Help/Training. Its items are not reviewed in the AUTOMATIC");
  console.writeLine("PRESENTATION; they should be reviewed in the non-automatic DEMONSTRATION MODE");
  console.writeLine("or in the REGULAR MODE.");
  console.rule('.', 80);
  console.writeLine();
  console.writeLine("       1. MODULE NARRATIVE EXPLANATION: (Purpose of Module)");
  console.writeLine("       2. OPTIONS MENU: EXPLAIN SELECTED OPTION (Printing of Illustrations,");
  console.writeLine("             Module Narrative, Input of Data, Saving and Exiting Program)");
  console.writeLine("       3. UTILITIES/EDIT MENU: EXPLAIN SELECTED OPTION (Editing, Deleting Data,");
  console.writeLine("             Changing Modes from/to Current & Current vs. Proposed)");
  console.writeLine("       4. QUESTIONNAIRE PRINT MENU: (Instructions and Data Input Sheets)");
  console.writeLine("       5. NORMAL PROBLEMS: (What Usually Causes Inaccurate Results)");
  console.writeLine();
  console.rule('-', 80);
  if (stopped) {
    // The presentation is over: no "z" is offered, and no stop check may
    // switch it on again.
    console.askNumber("Press Return for UTILITIES MENU   ");
  } else {
    // The result can be dropped because both answers lead to the same menu; a stop takes effect
    // through the session and the stored record.
    stopCheck(session,
              console.askText(">>>>> Press Return for UTILITIES MENU (or Type z and Press Return to STOP):. "));
  }
  // The menu itself, without its explanation screen; plain after a stop.
  return MainScreen::UtilitiesMenu;
}

}  // namespace morva
