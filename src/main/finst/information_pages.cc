// The pages come in two sets of three. The caller names the set through the
// stored control record (resumeCode 1: the over-all analysis program; any
// other value: the distribution system), so the record is read here afresh
// and never written.
#include "main/finst/information_pages.h"

#include <iterator>
#include <string>
#include <string_view>

#include "console/stop.h"
#include "control/control_record.h"

namespace morva {
namespace {

// Set 1, page 1: continues below the heading the utilities have written.
constexpr std::string_view kOverallFirst[] = {
    "      MORVA FINANCIAL PROFILE - TOTAL PRELIMINARY FINANCIAL ANALYSIS PROGRAM",
    "      ----------------------------------------------------------------------",
    "   The MORVA FINANCIAL PROFILE helps individuals analyse their own total",
    "   financial situation, with the same methods that professional planners use.",
    "...............................................................................",
    "   Subjects areas include:",
    "   1. BUDGET INFORMATION: Income and expenses by month and by year, and the",
    "      money left over for savings and for your goals.",
    "",
    "   2. BALANCE SHEET: What you own and what you owe, and your net worth now",
    "      and in the years ahead.",
    "",
    "   3. ECONOMIC ASSUMPTIONS: The inflation, interest and growth rates that",
    "      every subject of the analysis uses, set once for all of them.",
    "",
    "   4. EDUCATION FUNDING: The cost of college for each person and the savings",
    "      needed to meet it, as in this program.",
};

// Goes on with the numbering of the first page. Its 19 lines, with three for the title and two for
// the closing rule and prompt, make a page of 24 lines, a count the tests check.
constexpr std::string_view kOverallSecond[] = {
    "   5. RETIREMENT NEEDS: The income you will need when you retire and the",
    "      capital required to provide it.",
    "",
    "   6. CAPITAL NEEDS: The money your family would need to reach its goals if",
    "      your income stopped.",
    "",
    "   7. INCOME PROTECTION: The life and disability insurance that covers the",
    "      capital needs found above.",
    "",
    "   8. THE IMPACT OF TAXES AND INFLATION: What income taxes and inflation do",
    "      to your income, your savings and your goals.",
    "",
    "   9. PERSONAL DATA: The members of the family, their ages and the dates",
    "      that the other subjects use.",
    "",
    "  10. INSURANCE INFORMATION FORM: A form to list the policies you hold, their",
    "      owners, beneficiaries and amounts.",
    "",
    "  11. PLANNING CHECKLIST: The steps to take next, in the order to take them.",
};

// Has 18 lines, of which four are truly empty: one before, two between and one after the three
// paragraphs. The page comes to 23 lines.
constexpr std::string_view kOverallThird[] = {
    "",
    "     You may choose to work on all of the subjects or only on the one that",
    "concerns you most. The analysis identifies the problem areas of your financial",
    "situation, and since it keeps your data it can be monitored and updated as",
    "your situation changes. Where a subject needs a closer look, the more detailed",
    "MORVA programs on that subject can be ordered.",
    "",
    "     Financial planning programs are a valuable part of any software library.",
    "They help you make the decisions that affect your family for many years, and",
    "they can be used again each year, as your situation changes, at no further",
    "cost.",
    "",
    "     The MORVA FINANCIAL PROFILE can be ordered through Option 4 of the MAIN",
    "MENU OF OPTIONS, Customer Service and Order Information, where an order form",
    "can be printed. Evaluation disks are available for all MORVA programs, so",
    "that you can try a program before you buy it; the prices and the list of all",
    "MORVA programs are shown there as well.",
    "",
};

// Paragraphs of set 2 are separated by lines of five blanks.
constexpr std::string_view kSep = "     ";

// Also 19 lines for a page of 24. The separators are written as blanks and not as empty strings,
// and the tests tell the two apart. The numbered list breaks off after item 2 and goes on with
// item 3 at the top of the next page.
constexpr std::string_view kSharewareFirst[] = {
    "     This program is distributed as SHAREWARE. Shareware is a way of marketing",
    "software that lets you try a program before you pay for it. You may copy the",
    "program and pass copies on freely to friends, colleagues and user groups, as",
    "long as the program and its files are passed on complete and unchanged and no",
    "charge is made beyond a small fee for the disk and the copying.",
    kSep,
    "     If you find the program useful and go on using it, you are asked to",
    "register it by ordering it from the maker. Registration pays for the work that",
    "went into the program and for its support and further development.",
    kSep,
    "     The shareware system has real benefits for you as a user:",
    kSep,
    "     1. YOU TRY BEFORE YOU BUY. You can use the program on your own data and",
    "decide at leisure whether it meets your needs, without paying first and",
    "without the risk of buying a program that does not fit.",
    kSep,
    "     2. LOWER PRICES. Because shareware passes from user to user rather than",
    "through costly advertising and retail stores, its price is a fraction of that",
    "of comparable programs sold in shops.",
};

constexpr std::string_view kSharewareSecond[] = {
    "     3. DIRECT SUPPORT. Registered users deal directly with the people who",
    "wrote the program. Questions are answered by the authors themselves, and the",
    "suggestions of users often find their way into the next version. You are told",
    "of new versions and new planning modules as they become available.",
    kSep,
    "     If you go on using this program, please use the order form to order it.",
    "The form can be printed from Option 4 of the MAIN MENU OF OPTIONS, Customer",
    "Service and Order Information, which also lists the prices and the other",
    "programs of MORVA Software. Earlier buyers of MORVA programs receive the",
    "discount shown on the form.",
    kSep,
    "     Please pass copies of this program on to others who may find it useful:",
    "friends and family with children to educate, colleagues at work, your local",
    "user group or bulletin board. Pass all of the files on together, unchanged.",
    kSep,
    "     Thank you for trying the MORVA Education Financial Planner and for",
    "supporting the shareware system. Your support makes it possible for us to go",
    "on offering quality programs at prices that individuals and families can",
    "afford.",
};

// Set 2, page 3: the text on the left, the association's emblem on the right.
constexpr std::string_view kGuildText[] = {
    "     MORVA Software is a member of the Independent",
    "Software Authors Guild (ISAG), an association of",
    "authors who distribute their programs as shareware.",
    "Its members agree to a code of fair dealing with",
    "the users of their programs.",
    "     The Guild wants to make sure that the shareware",
    "system works for you. If you are unable to resolve",
    "a dispute with a member about an order or about the",
    "support of a program, the ISAG Ombudsman may be",
    "able to help. The Ombudsman hears both sides and",
    "helps the two parties reach a fair settlement, but",
    "gives no technical advice about programs. Write to",
    "the Ombudsman at:",
    "     ISAG Ombudsman, P.O. Box 5550,",
    "     Anytown, ST 00000, U.S.A., or call",
    "     (555) 555-0199 (voice mail).",
};

// Row i stands beside row i of kGuildText. The empty first entry moves the frame down by one, so
// its top edge is next to the second line of text. With 12 entries against 16 lines of text, the
// last four lines have nothing beside them.
constexpr std::string_view kGuildEmblem[] = {
    "",
    "---------------------",
    "|                   |",
    "|   I  S  A  G      |",
    "|   -----------     |",
    "|   INDEPENDENT     |",
    "|   SOFTWARE        |",
    "|   AUTHORS GUILD   |",
    "|   -----------     |",
    "|      MEMBER       |",
    "|                   |",
    "---------------------",
};

// The frame is 21 characters wide, so it ends at column 77, inside the 79 columns of the rules.
constexpr size_t kEmblemColumn = 57;  // 1-based column where the emblem starts

// Writes the pages for one record: title and end frame a page, lines fills it, and page and
// guildPage put the parts together. The class keeps references only, so the console and the record
// must outlive it.
class Pages {
 public:
  Pages(Console& console, const ControlRecord& record) : console_(console), record_(record) {}

  void title() {
    console_.rule('-', 79);
    // Regular mode is tested first, so a regular record whose presentation flag is set still gets
    // the regular title.
    if (record_.isRegular())
      console_.writeLine("MORVA - EDUCATION FINANCIAL PLANNER - REGULAR MODE");
    else if (record_.presentationRuns())
      console_.writeLine("MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE-AUTOMATIC PRESENTATION");
    else
      console_.writeLine("MORVA - EDUCATION FINANCIAL PLANNER - DEMONSTRATION MODE");
    console_.rule('-', 79);
  }

  // The page prompt offers no "z": its answer is a number and is not used.
  void end() {
    console_.rule('-', 79);
    // Only the presentation decides the prompt, not the mode: a regular record with the flag set
    // gets the regular title above but the ">>>>>" prompt here. Text such as "z" is refused with
    // "Redo from start" and the prompt comes again.
    console_.askNumber(record_.presentationRuns() ? ">>>>> Press Return to Continue:.....  "
                                                  : "Press Return to Continue:.....  ");
  }

  // N is deduced from the array, so a text can gain or lose lines without a count to keep in step
  // here; only the page's total length changes.
  template <size_t N>
  void lines(const std::string_view (&text)[N]) {
    for (std::string_view line : text) console_.writeLine(line);
  }

  // The order matters: end waits for an answer, so the reader has finished with this page before
  // the next one clears the screen.
  template <size_t N>
  void page(const std::string_view (&text)[N]) {
    console_.clearScreen();
    title();
    lines(text);
    end();
  }

  // Built by hand and not through page, because each line may have to be joined with a row of the
  // emblem. Three title lines, a blank, 16 lines of text, a blank, the rule and the prompt make 23
  // lines.
  void guildPage() {
    console_.clearScreen();
    title();
    console_.writeLine();
    constexpr size_t emblemRows = std::size(kGuildEmblem);
    for (size_t i = 0; i < std::size(kGuildText); ++i) {
      // A copy, because the view refers to constant text that cannot be padded or extended.
      std::string line(kGuildText[i]);
      // The index test has to come first, since rows 12 to 15 of the text have no emblem entry.
      // The test for an empty entry keeps the first line from being padded with trailing blanks.
      if (i < emblemRows && !kGuildEmblem[i].empty()) {
        // Pads to 56 characters so that the emblem starts at column 57. resize also cuts, so a
        // line of text beside the emblem would lose whatever goes beyond 56 characters.
        line.resize(kEmblemColumn - 1, ' ');
        line += kGuildEmblem[i];
      }
      console_.writeLine(line);
    }
    console_.writeLine();
    end();
  }

 private:
  Console& console_;
  const ControlRecord& record_;
};

}  // namespace

// Shows three pages one after the other, each waiting for its answer, and then returns. Nothing is
// handed back, as the answers have no use. A failed read of the record leaves through a FatalStop
// before any page is shown.
void informationPages(Console& console) {
  // Has to stand before the record is read, so that a stop during the read already carries this
  // module's name.
  ModuleScope scope("FINST");
  // Read once and kept for the whole call, so the choice of set and the titles and prompts of all
  // three pages rest on the same values.
  const ControlRecord record = readControlRecord();
  Pages pages(console, record);
  // Only this code selects set 1; the else takes every other value, including 0 and negative ones,
  // so no value is left without pages.
  if (record.resumeIs(ResumeCode::OverallAnalysis)) {
    // Uses lines and end instead of page: clearing the screen would wipe out the caller's heading,
    // and a title would stand in the middle of it. The two pages that follow start on a cleared
    // screen of their own.
    pages.lines(kOverallFirst);
    pages.end();
    pages.page(kOverallSecond);
    pages.page(kOverallThird);
  } else {
    pages.page(kSharewareFirst);
    pages.page(kSharewareSecond);
    pages.guildPage();
  }
}

}  // namespace morva
