// gen_end_scroller.cpp -- the end scroller's font (end_scroller_font.bin) and its text
// (files/endscrol.txt, from tools/forge/end_scroller/end_text.inc): lines end in CR LF, "[NN"
// lines stand for NN blank scanlines, and the closing "%" line starts the text again. Every
// line is checked in the font it will be shown in.
#include <string>

#include "tools/forge/end_scroller/end_scroller.h"
#include "tools/forge/forge.h"

namespace forge {

// ---- constants
static const char kEndText[] =
#include "tools/forge/end_scroller/end_text.inc"
    ;
// Widest line in pixels (with its carriage return): 10 pixels of margin on either side.
constexpr int32_t kMaxLineWidth = 620;
// Characters the scroller font has glyphs for, besides the space; in the text's source the
// bytes 0x84 and 0x94 (a and o with umlaut) are written as the escapes \x84 and \x94.
static const char kGlyphs[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!?,.:()+-*='/&\x84\x94";

// ---- helpers
// Checks one line of the text; fails the forge with the line for anything the scroller
// could not show.
static void check_line(const std::string& line, const Bytes& font) {
  if (line.empty()) fail("end text: empty line (use [12 or [15 for space)");
  if (line[0] == '[') {
    bool ok = line.size() == 3 && line[1] >= '0' && line[1] <= '9' && line[2] >= '0' &&
              line[2] <= '9' && line != "[00";
    if (!ok) fail(("end text: bad blank-space line " + line).c_str());
    return;
  }
  if (line == "%") return;
  for (char ch : line)
    if (ch != ' ' && std::string(kGlyphs).find(ch) == std::string::npos)
      fail(("end text: character without a glyph in: " + line).c_str());
  std::string shown = line + '\r';
  int32_t w = end_scroller::line_width(font, reinterpret_cast<const uint8_t*>(shown.data()),
                                       static_cast<int32_t>(shown.size()));
  if (line.size() > 99 || w > kMaxLineWidth)
    fail(("end text: line too wide (" + std::to_string(w) + " pixels): " + line).c_str());
}

void gen_end_scroller() {
  Bytes font = end_scroller::paint_font();
  write_file("end_scroller_font.bin", font);
  std::string text(kEndText + 1);  // the first character is the line feed after the quote
  struct Escape {
    const char* source;
    char byte;
  };
  for (Escape e : {Escape{"\\x84", '\x84'}, Escape{"\\x94", '\x94'}})
    for (size_t at; (at = text.find(e.source)) != std::string::npos;)
      text.replace(at, 4, 1, e.byte);
  Bytes out;
  size_t start = 0;
  std::string last;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) fail("end text: the last line has no line end");
    last = text.substr(start, end - start);
    check_line(last, font);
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
