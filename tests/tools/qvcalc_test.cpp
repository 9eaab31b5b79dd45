// qvcalc as a script runs it: a FILE it cannot read and an output it cannot
// write end with a reason and status 2, running out of memory with status 3;
// option digits that the method dialog's interlocks forbid are read as the
// dialog reads them.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "long_work.h"
#include "memory_budget.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int Status;
  std::string Out;
  std::string Err;
};

std::string ReadFile(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class QvcalcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("qvcalc_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::ofstream(folder_ / "data.txt") << "Pa\n~Pb\n(Qa|Rb)\n";
  }
  void TearDown() override { fs::remove_all(folder_); }

  // qvcalc with the arguments (a shell line) and the environment's
  // assignments before it; standard output goes to Out unless the arguments
  // send it elsewhere.
  Outcome Qvcalc(const std::string& Arguments, const std::string& Environment = "") const {
    const fs::path out = folder_ / "out.txt", err = folder_ / "err.txt";
    const std::string line = Environment + QVCALC + " " + Arguments + " >" + out.string() +
                             " 2>" + err.string();
    return Shell(line, out, err);
  }
  Outcome Shell(const std::string& Line, const fs::path& Out, const fs::path& Err) const {
    const int status = std::system(Line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(Out), ReadFile(Err)};
  }

  fs::path folder_;
};

TEST_F(QvcalcTest, AFolderAsFileIsRefused) {
  const Outcome run = Qvcalc(folder_.string());
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err, "qvcalc: cannot read " + folder_.string() + ": Is a directory\n");
  EXPECT_EQ(run.Out, "");
}

TEST_F(QvcalcTest, AMissingFileIsRefused) {
  const Outcome run = Qvcalc((folder_ / "none.txt").string());
  EXPECT_EQ(run.Status, 2);
  EXPECT_EQ(run.Err,
            "qvcalc: cannot read " + (folder_ / "none.txt").string() + ": No such file or directory\n");
}

// Files that open but cannot be read, and paths that lead through a file:
// refused for every user, root included (as CI runs the tests).
TEST_F(QvcalcTest, AFileThatCannotBeReadIsRefused) {
  struct Case {
    std::string Path;
    std::string Reason;
  };
  const Case cases[] = {
      {"/proc/self/mem", "Input/output error"},
      {(folder_ / "data.txt" / "inside").string(), "Not a directory"},
  };
  for (const Case& c : cases) {
    const Outcome run = Qvcalc(c.Path);
    EXPECT_EQ(run.Status, 2) << c.Path;
    EXPECT_EQ(run.Err, "qvcalc: cannot read " + c.Path + ": " + c.Reason + "\n");
    EXPECT_EQ(run.Out, "") << c.Path;
  }
}

// A file whose lines alone outgrow the budget ends as a calculation that
// runs out does: the message and status 3.
TEST_F(QvcalcTest, AFileLargerThanTheBudgetEndsInTheMessage) {
  {
    std::ofstream big(folder_ / "big.txt", std::ios::binary);
    for (int i = 0; i < 3'000'000; ++i) big << "Pa\n";
  }
  const Outcome run = Qvcalc("--memory-limit 100 " + (folder_ / "big.txt").string());
  EXPECT_EQ(run.Status, 3);
  EXPECT_EQ(run.Out,
            "\nmessage Not enough memory, press ok to stop. (Cleaning memory, necessary to "
            "continue, can take a few minutes)\n");
  EXPECT_EQ(run.Err, "");
}

// A budget that cannot work is refused with the reason on standard error;
// the default applies and the calculation runs.
TEST_F(QvcalcTest, ABudgetThatCannotWorkIsRefused) {
  for (const std::string& mb : {std::string("1"), std::string("1099511627776")}) {
    const Outcome run = Qvcalc("--ascii --memory-limit " + mb + " " + (folder_ / "data.txt").string());
    EXPECT_EQ(run.Status, 0) << mb;
    EXPECT_EQ(run.Err.rfind("qvcalc: A memory budget of " + mb + " MB is ", 0), 0u) << run.Err;
    EXPECT_NE(run.Err.find(" MB applies.\n"), std::string::npos) << run.Err;
    EXPECT_NE(run.Out.find("models 12\n"), std::string::npos) << mb;
  }
}

// The smallest budget a refusal names is the smallest qvcalc accepts: one
// megabyte less is refused naming it, and it runs. qvcalc's resident memory
// at start differs a little from run to run; a round in which it crossed a
// step of the rounding between the three runs is tried again.
TEST_F(QvcalcTest, TheSmallestBudgetNamedIsTheSmallestAccepted) {
  const std::string data = " --ascii " + (folder_ / "data.txt").string();
  const std::string named = "is too small: the smallest that works is ";
  // The smallest a refusal at Megabytes names; 0 when none is named.
  const auto smallestNamed = [&](std::uint64_t Megabytes, Outcome& Run) -> std::uint64_t {
    Run = Qvcalc("--memory-limit " + std::to_string(Megabytes) + data);
    const std::size_t at = Run.Err.find(named);
    return at == std::string::npos ? 0 : std::stoull(Run.Err.substr(at + named.size()));
  };
  bool agreed = false;
  std::string rounds;
  for (int round = 0; round < 4 && !agreed; ++round) {
    Outcome probe, below, at;
    const std::uint64_t smallest = smallestNamed(1, probe);
    ASSERT_GT(smallest, 1u) << probe.Err;
    const std::uint64_t namedBelow = smallestNamed(smallest - 1, below);
    smallestNamed(smallest, at);
    rounds += std::to_string(smallest - 1) + " MB: " + below.Err + std::to_string(smallest) +
              " MB: " + at.Err + "\n";
    agreed = namedBelow == smallest && below.Status == 0 && at.Err.empty() && at.Status == 0;
  }
  EXPECT_TRUE(agreed) << rounds;
}

// qvcalc on a machine of the test's (QVCALC_TEST_AVAILABLE_MB): one that has
// less than the margin left ends in the message at its first allocation;
// one that the four lines' model search fills ends as under a budget (the
// message once, "models -1", status 3); one with room calculates.
TEST_F(QvcalcTest, AMachineThatRunsShortEndsInTheMessage) {
  const std::uint64_t margin = SystemMemoryMargin() >> 20;
  std::ofstream(folder_ / "four.txt")
      << "((Uc&Pb)>(Qd&Sa))\nSa\n((Ud>Te)&(Ub>Sa))\n(Pb>~Rd)\n";
  const std::string message = std::string("message ") + kOutOfMemoryText + "\n";
  struct Case {
    std::uint64_t AvailableMB;
    std::string Data;
    int Status;
  };
  const Case cases[] = {
      {1, "data.txt", 3},
      {margin + 256, "four.txt", 3},
      {margin + 1024, "data.txt", 0},
  };
  for (const Case& c : cases) {
    const Outcome r = Qvcalc("--ascii --options 0111111110111 " + (folder_ / c.Data).string(),
                             "QVCALC_TEST_AVAILABLE_MB=" + std::to_string(c.AvailableMB) + " ");
    const std::string at = std::to_string(c.AvailableMB) + " MB, " + c.Data;
    EXPECT_EQ(r.Status, c.Status) << at;
    EXPECT_EQ(r.Err, "") << at;
    std::size_t messages = 0;
    for (std::size_t p = r.Out.find(message); p != std::string::npos; p = r.Out.find(message, p + 1))
      ++messages;
    if (c.Status == 0) {
      EXPECT_EQ(messages, 0u) << at;
      EXPECT_NE(r.Out.find("models "), std::string::npos) << at;
    } else if (c.Data == "data.txt") {
      EXPECT_EQ(r.Out, "\n" + message) << at;
    } else {
      EXPECT_EQ(r.Out.rfind(message, 0), 0u) << at;
      EXPECT_EQ(messages, 1u) << at;
      EXPECT_NE(r.Out.find("\nmodels -1\n"), std::string::npos) << at;
    }
  }
}

TEST_F(QvcalcTest, AnOutputThatCannotBeWrittenFails) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const fs::path err = folder_ / "err.txt";
  for (const std::string& options : {std::string(), std::string("--html " + (folder_ / "p.html").string())}) {
    const Outcome run = Shell(std::string(QVCALC) + " --ascii " + options + " " +
                              (folder_ / "data.txt").string() + " >/dev/full 2>" + err.string(),
                          folder_ / "none", err);
    EXPECT_EQ(run.Status, 2) << options;
    EXPECT_EQ(run.Err, "qvcalc: cannot write the output: No space left on device\n") << options;
  }
}

TEST_F(QvcalcTest, DataFromAFileOrStandardInputAreCalculated) {
  const Outcome run = Qvcalc("--ascii " + (folder_ / "data.txt").string());
  EXPECT_EQ(run.Status, 0);
  EXPECT_EQ(run.Err, "");
  EXPECT_NE(run.Out.find("models 12\n"), std::string::npos);
  EXPECT_EQ(Qvcalc("--ascii - <" + (folder_ / "data.txt").string()).Out, run.Out);
}

// Forbidden digits are read as a program reads them from its settings file,
// and --set acts as a click on the box; a note says what the options became.
TEST_F(QvcalcTest, OptionsFollowTheInterlocks) {
  struct Case {
    std::string Given;
    std::string AsRead;  // digits of the same calculation, allowed
    std::string Note;
  };
  const Case cases[] = {
      {"--options 0001100000000", "--options 1001100000000",
       "qvcalc: options 0001100000000 as the method dialog's interlocks leave them: "
       "1001100000000\n"},
      {"--options 1110011110010", "--options 1111011110010",
       "qvcalc: options 1110011110010 as the method dialog's interlocks leave them: "
       "1111011110010\n"},
      {"--set cbxil1=0", "--options 0011111110010",
       "qvcalc: options 0111111110010 as the method dialog's interlocks leave them: "
       "0011111110010\n"},
      // Each click brings the other strategy back.
      {"--set cbreliability=0 --set cbminimalabnormality=0", "--options 1110111110010",
       "qvcalc: options 1110011110010 as the method dialog's interlocks leave them: "
       "1110111110010\n"},
      // The first level off with the levels in between on: a file leaves them so.
      {"--options 0111111110010", "--options 0111111110010", ""},
  };
  const std::string data = " --ascii " + (folder_ / "data.txt").string();
  for (const Case& c : cases) {
    const Outcome given = Qvcalc(c.Given + data);
    const Outcome asRead = Qvcalc(c.AsRead + data);
    EXPECT_EQ(given.Status, 0) << c.Given;
    EXPECT_EQ(given.Err, c.Note) << c.Given;
    EXPECT_EQ(asRead.Err, "") << c.AsRead;
    EXPECT_EQ(given.Out, asRead.Out) << c.Given;
  }
}

}  // namespace
