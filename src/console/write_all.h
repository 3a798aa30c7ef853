// Writing a whole buffer to a descriptor: the one write loop of the programs
// (the printer's pages, the report, the data files' temporaries).
#pragma once

#include <cerrno>
#include <functional>
#include <string_view>

namespace morva {

// Writes all bytes to fd, as many writes as the descriptor needs; a write
// cut by a signal (EINTR) is made again. 0 when done, else the errno value of
// the failed write. A write that takes nothing fails with zeroWriteError.
//
// beforeEachWrite, when given, runs before each write call; a non-zero value
// it returns fails that write with that value (the file layer's test faults).
int writeAll(int fd, std::string_view bytes, int zeroWriteError = EIO,
             const std::function<int()>& beforeEachWrite = nullptr);

}  // namespace morva
