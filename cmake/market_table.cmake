# Turns the table of yearly returns (a CSV of year,stocks,bonds,bills,cpi in
# percent, with '#' lines above its heading, one of them "# Source: ...")
# into a .cc of constant data for plan/market_history.h: the rows, the
# source, and the file's bytes as compiled in.
# Usage: cmake -DINPUT=table.csv -DOUTPUT=table.cc -P market_table.cmake
file(READ "${INPUT}" text)
if(NOT text MATCHES "\nyear,stocks,bonds,bills,cpi\n")
  message(FATAL_ERROR "${INPUT}: no heading year,stocks,bonds,bills,cpi")
endif()
if(text MATCHES "\\)morva\"")
  message(FATAL_ERROR "${INPUT}: holds the raw string's delimiter")
endif()
string(REGEX MATCH "# Source: [^\n]*(\n#[^\n]*)*" source "${text}")
if(NOT source)
  message(FATAL_ERROR "${INPUT}: no '# Source:' line")
endif()
string(REGEX REPLACE "\n# *" " " source "${source}")
string(REGEX REPLACE "^# Source: " "" source "${source}")

set(number "-?[0-9]+(\\.[0-9]+)?")
string(REGEX MATCHALL "\n[0-9][0-9][0-9][0-9],[^\n]*" lines "${text}")
set(rows "")
set(count 0)
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  if(NOT line MATCHES "^([0-9]+),(${number}),(${number}),(${number}),(${number})$")
    message(FATAL_ERROR "${INPUT}: not a row of five numbers: ${line}")
  endif()
  string(APPEND rows "    {${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}f, ${CMAKE_MATCH_4}f, ${CMAKE_MATCH_6}f, ${CMAKE_MATCH_8}f},\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${INPUT}: no rows")
endif()
string(LENGTH "${text}" size)

get_filename_component(input_name "${INPUT}" NAME)
file(WRITE "${OUTPUT}.new"
"// Made by cmake/market_table.cmake from data/${input_name}; do not edit.
#include \"plan/market_history.h\"

namespace morva::history_data {

const MarketYear kYears[] = {
${rows}};
const int kYearCount = ${count};
const char kSource[] = R\"morva(${source})morva\";
const char kFileText[] = R\"morva(${text})morva\";
const std::size_t kFileSize = ${size};

}  // namespace morva::history_data
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
