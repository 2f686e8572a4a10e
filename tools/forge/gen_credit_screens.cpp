// gen_credit_screens.cpp -- credit_screens_credits_font.bin and credit_screens_credit_pictures.bin
// (row 17); every line of the screens' texts is checked in the font (painters in
// tools/forge/credit_screens/).
#include <cstring>
#include <string>

#include "parts/credit_screens/credit_texts.h"
#include "tools/forge/credit_screens/credit_screens.h"
#include "tools/forge/forge.h"

namespace forge {

// Widest line in pixels: 16 pixels of margin on either side of the 320.
constexpr int kMaxLineWidth = 288;

void gen_credit_screens() {
  Bytes font = credit_screens::paint_credits_font();
  for (const char* text : parts::credit_screens::kCreditTexts)
    for (const char* line = text; line == text || *line; line += std::strlen(line) + 1)
      if (credit_screens::line_width(font, line) > kMaxLineWidth)
        fail(("credit text too wide: " + std::string(line)).c_str());
  write_file("credit_screens_credits_font.bin", font);
  write_file("credit_screens_credit_pictures.bin", credit_screens::paint_credit_pictures());
}

}  // namespace forge
