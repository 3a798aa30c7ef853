#include "console/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace morva {
namespace {

void onAlarm(int) {}

// The bytes a pipe's reader gets while `write` writes to the pipe's other end
// (closed after it), its result in `result`. The reader starts once the pipe
// is full and the write waits, and a timer signal (not restarting the call)
// comes every few milliseconds meanwhile: a write cut by it returns
// the part it wrote, or fails with EINTR when it wrote nothing.
std::string throughACutPipe(const std::function<int(int)>& write, int& result) {
  struct sigaction alarm = {}, before = {};
  alarm.sa_handler = onAlarm;
  sigemptyset(&alarm.sa_mask);
  ::sigaction(SIGALRM, &alarm, &before);
  sigset_t only, mask;
  sigemptyset(&only);
  sigaddset(&only, SIGALRM);
  ::pthread_sigmask(SIG_BLOCK, &only, &mask);  // the reader inherits it: the signal comes to the writer
  int ends[2];
  EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
  std::string got;
  std::thread reader([&] {
    // Once the pipe is full, the writer waits in its write for the signals.
    const int size = ::fcntl(ends[0], F_GETPIPE_SZ);
    for (int held = 0; ::ioctl(ends[0], FIONREAD, &held) == 0 && held < size;)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    char chunk[4096];
    for (ssize_t n; (n = ::read(ends[0], chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<size_t>(n));
  });
  ::pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  const struct itimerval every = {{0, 5000}, {0, 5000}}, off = {};
  ::setitimer(ITIMER_REAL, &every, nullptr);
  result = write(ends[1]);
  ::setitimer(ITIMER_REAL, &off, nullptr);
  ::close(ends[1]);
  reader.join();
  ::close(ends[0]);
  ::sigaction(SIGALRM, &before, nullptr);
  return got;
}

// A write cut short goes on with the rest, until all of it is out; a hook
// that fails a later write ends it there, with the hook's error and the
// bytes of the writes before.
TEST(WriteAll, GoesOnAfterACutWriteAndStopsAtAFailedOne) {
  std::string bytes(4 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  int result = -1;
  int writes = 0;
  const auto counted = [&] {
    ++writes;
    return 0;
  };
  EXPECT_EQ(throughACutPipe([&](int fd) { return writeAll(fd, bytes, EIO, counted); }, result), bytes);
  EXPECT_EQ(result, 0);
  EXPECT_GT(writes, 1);

  writes = 0;
  const auto secondFails = [&] { return ++writes == 2 ? ENOSPC : 0; };
  const std::string got = throughACutPipe([&](int fd) { return writeAll(fd, bytes, EIO, secondFails); }, result);
  EXPECT_EQ(result, ENOSPC);
  EXPECT_EQ(writes, 2);
  EXPECT_FALSE(got.empty());
  EXPECT_LT(got.size(), bytes.size());
  EXPECT_EQ(got, bytes.substr(0, got.size()));
}

}  // namespace
}  // namespace morva
