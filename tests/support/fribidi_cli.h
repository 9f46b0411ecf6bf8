// Runs FriBidi's command-line tool (libfribidi-bin) on one line of text, so shaping tests
// can compare our output with the reference implementation. Tests skip when the tool is
// not on PATH. Leans on popen and a temp file; the text never passes through the shell.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::string> split_lines(const std::string& s) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = s.find('\n', start);
    lines.push_back(s.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

inline std::string shell_quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline bool fribidi_cli_available() {
  return std::system("command -v fribidi >/dev/null 2>&1") == 0;
}

// What the CLI prints for one line: no padding or wrapping, bidi marks removed, and the
// direction flag our shaper would pick for that line ("--rtl", or "" for FriBidi's auto).
inline std::string fribidi_cli(const std::string& line, const std::string& direction_flag) {
  std::string path = (std::filesystem::temp_directory_path() / "tarvosh_shapingXXXXXX").string();
  const int fd = mkstemp(path.data());
  if (fd < 0) {
    ADD_FAILURE() << "cannot create a temp file";
    return {};
  }
  close(fd);
  std::ofstream(path, std::ios::binary) << line << '\n';
  const std::string cmd =
      "fribidi --nopad --nobreak --clean " + direction_flag + " " + shell_quote(path);
  std::string out;
  if (FILE* pipe = popen(cmd.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(pipe), 0) << cmd;
  } else {
    ADD_FAILURE() << "cannot run " << cmd;
  }
  std::filesystem::remove(path);
  if (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace testing_support
