// gen_endscroll.cpp -- files/endscrol.txt, the text of the end scroller, from
// tools/forge/endscroll/end_text.inc: lines end in CR LF, "[NN" lines stand for NN blank
// scanlines, and the closing "%" line starts the text again.
#include <string>

#include "tools/forge/forge.h"

namespace forge {

// ---- constants
static const char kEndText[] =
#include "tools/forge/endscroll/end_text.inc"
    ;
// The scroller centres each line in 640 pixels and advances a glyph's width + 2; its font's
// widest glyph is 17 pixels, so 32 characters and the carriage return always fit.
constexpr size_t kMaxLineChars = 32;
// Characters the scroller font has glyphs for (besides the space).
static const char kGlyphs[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?,.:()+-*='/&";

// ---- helpers
// Checks one line of the text; fails the forge with the line for anything the scroller
// could not show.
static void check_line(const std::string& line) {
  if (line.empty()) fail("end text: empty line (use [12 or [15 for space)");
  if (line[0] == '[') {
    bool ok = line.size() == 3 && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' &&
              line[2] <= '9' && line != "[00";
    if (!ok) fail(("end text: bad blank-space line " + line).c_str());
    return;
  }
  if (line == "%") return;
  if (line.size() > kMaxLineChars) fail(("end text: line too wide: " + line).c_str());
  for (char ch : line)
    if (ch != ' ' && std::string(kGlyphs).find(ch) == std::string::npos)
      fail(("end text: character without a glyph in: " + line).c_str());
}

void gen_endscroll() {
  std::string text(kEndText + 1);  // the first character is the line feed after the quote
  Bytes out;
  size_t start = 0;
  std::string last;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) fail("end text: the last line has no line end");
    last = text.substr(start, end - start);
    check_line(last);
    out.insert(out.end(), last.begin(), last.end());
    out.push_back('\r');
    out.push_back('\n');
    start = end + 1;
  }
  if (last != "%") fail("end text: the last line must be % (restart)");
  if (static_cast<int32_t>(out.size()) != named_file_size("endscrol.txt"))
    fail(("end text: " + std::to_string(out.size()) + " bytes, the file must be exactly " +
          std::to_string(named_file_size("endscrol.txt")))
             .c_str());
  write_named_file("endscrol.txt", out);
}

}  // namespace forge
