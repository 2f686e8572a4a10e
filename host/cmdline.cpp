// cmdline.cpp -- the one-letter command line: start row (the parts table's keys), looping,
// window or full-screen; and the option list shown for an invalid one.
#include "host/host.h"

namespace host {

const char kOptionListCaption[] = "Zentrovia++ - Invalid Parameter(s)";

const char kOptionListNotes[] =
    "\n"
    "Keys: Escape ends the demo; Alt+Enter or F11 switches between window and full-screen.\n"
    "zentrovia --version prints the version.\n"
    "Sound goes to SDL's default output; SDL_AUDIODRIVER chooses another\n"
    "(SDL_AUDIODRIVER=pipewire, pulseaudio or alsa; dummy for none).\n"
    "zentrovia-capture records the demo as a video, PNG frames or a WAV file\n"
    "(zentrovia-capture --help).\n";

// Letters count in either case; digits and other characters as they are.
static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Each argument counts by its first character alone; later ones override earlier ones.
bool parse_command_line(int argc, const char* const* argv, PartsTable table, Options* options) {
  bool valid = true;
  for (int i = 1; i < argc; i++) {
    char c = upper(argv[i][0]);
    int32_t row = -1;
    for (size_t r = 0; c != 0 && r < table.size(); r++)
      if (table[r].key == c) row = static_cast<int32_t>(r);
    if (row >= 0) {
      options->start_row = row;
      continue;
    }
    switch (c) {
      case 'L': options->loop = true; break;
      case 'W': options->window = true; break;
      case 'F': options->window = false; break;
      default: valid = false; break;
    }
  }
  return valid;
}

// The keyed rows in table order, a blank line where an end marker separates two of them, then
// the fixed options.
const char* option_list_text(PartsTable table) {
  static char text[512];
  size_t n = 0;
  auto append = [&](const char* piece) {
    for (; *piece && n + 1 < sizeof text; piece++) text[n++] = *piece;
  };
  append("Parameter List:\n\n");
  bool listed = false, gap = false;
  for (const PartEntry& row : table) {
    if (row.width == 0) gap = listed;
    if (!row.key) continue;
    const char key[] = {row.key, ':', ' ', '\0'};
    if (gap) append("\n");
    append(key);
    append(row.title);
    append("\n");
    listed = true;
    gap = false;
  }
  append("\nL: Looping\n\nW: Window Mode\nF: Fullscreen Mode\n");
  text[n] = '\0';
  return text;
}

}  // namespace host
