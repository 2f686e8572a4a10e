// drift_test.cpp -- the committed data/ is exactly what the forge makes from its sources, and
// the forge's command line takes no option for a folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a whole file; an unreadable file gives an empty vector and ok = false.
std::vector<char> read_all(const fs::path& p, bool& ok) {
  std::ifstream in(p, std::ios::binary);
  ok = static_cast<bool>(in);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file below root, as paths relative to it.
std::set<std::string> files_below(const fs::path& root) {
  std::set<std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file(ec)) out.insert(fs::relative(it->path(), root, ec).generic_string());
  return out;
}

// Files in data/ that are documentation or headers, not forge output.
bool is_source_file(const std::string& rel) { return rel == "README.md" || rel == "data.h"; }

TEST(Forge, DataMatchesSource) {
  char dir_template[] = "/tmp/zv-forge-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path out = dir_template;
  const std::string command =
      std::string(ZV_BINARY_DIR "/zentrovia-forge ") + out.string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  const fs::path committed = fs::path(ZV_SOURCE_DIR) / "data";
  std::set<std::string> made = files_below(out);
  std::set<std::string> kept;
  for (const std::string& rel : files_below(committed))
    if (!is_source_file(rel)) kept.insert(rel);
  EXPECT_EQ(made, kept) << "the forge's file list and data/ differ";
  for (const std::string& rel : made) {
    bool ok_made = false, ok_kept = false;
    std::vector<char> a = read_all(out / rel, ok_made);
    std::vector<char> b = read_all(committed / rel, ok_kept);
    ASSERT_TRUE(ok_made && ok_kept) << rel;
    EXPECT_TRUE(a == b) << "data/" << rel << " differs from the forge's output: run "
                        << "build/release/zentrovia-forge data";
  }
  std::error_code ec;
  fs::remove_all(out, ec);
}

// Options other than help and a missing folder are usage errors: exit code 2; help is exit 0;
// and no folder is made for any of them (once "--help" became a folder named --help).
TEST(Forge, OptionsAreUsageErrors) {
  char dir_template[] = "/tmp/zv-forge-args-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  const fs::path cwd = dir_template;
  // Help asked for is given (exit 0); anything else that is not one folder is exit 2.
  struct Case {
    const char* args;
    int code;
  };
  for (const Case& c : {Case{"--help", 0}, Case{"-h", 0}, Case{"-", 2}, Case{"--nonsense", 2},
                        Case{"''", 2}, Case{"", 2}, Case{"a b", 2}}) {
    const std::string command = "cd " + cwd.string() + " && " ZV_BINARY_DIR "/zentrovia-forge " +
                                c.args + " >/dev/null 2>&1";
    int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.code) << command;
    EXPECT_TRUE(fs::is_empty(cwd)) << command << " wrote into its working folder";
  }
  std::error_code ec;
  fs::remove_all(cwd, ec);
}

}  // namespace
