// capture_cmdline.cpp -- zentrovia-capture's options: names, values and their ranges.
#include "tools/capture/capture_cmdline.h"

#include <cstring>

#include "parts/parts.h"

namespace capture {

// Turns the command line into Options and SongRender, stopping at the first argument it can't
// accept. parse_command_line walks argv and hands each option that takes a value to a Parser
// method, which reads the next argument, checks it and stores the result. The Parser's index is
// shared by both: reading a value moves it on, so the loop's own step then lands on the next
// option. Numeric values, including the parts of lists, sizes and row arguments, go through
// parse_number, so the same digits-only rule holds throughout.
bool parse_number(const char* s, uint64_t min, uint64_t max, uint64_t* value) {
  // Without this an empty string would skip the loop and pass as 0. Callers lean on it to refuse
  // the empty pieces in "1,,2", "5-" or "x400".
  if (!*s) return false;
  uint64_t v = 0;
  for (; *s; s++) {
    if (*s < '0' || *s > '9') return false;
    uint64_t digit = static_cast<uint64_t>(*s - '0');
    // Tested before multiplying, so v never overflows. With max 255 and v 25, digit 5 gives 250 /
    // 10 = 25 and passes, while digit 6 gives 249 / 10 = 24 and is refused. The digit > max test
    // comes first because max - digit would wrap for a small max such as 1.
    if (digit > max || v > (max - digit) / 10) return false;  // v * 10 + digit > max
    v = v * 10 + digit;
  }
  // The minimum can only be judged once all digits are in, since a prefix may be below it.
  if (v < min) return false;
  *value = v;
  return true;
}

namespace {

struct Parser {
  int argc;
  const char* const* argv;
  int i;
  std::string* error;

  // The result is always false, so callers can set the message and return in one statement.
  bool fail(std::string message) {
    *error = std::move(message);
    return false;
  }

  // The value after option argv[i]; nullptr (with the error set) when there is none.
  const char* value() {
    if (i + 1 >= argc) {
      fail(std::string(argv[i]) + " needs a value");
      return nullptr;
    }
    return argv[++i];
  }

  bool number(uint64_t min, uint64_t max, uint64_t* out) {
    // Kept before value() moves i, so that the message names the option and not its value.
    const char* option = argv[i];
    const char* v = value();
    if (!v) return false;
    if (!parse_number(v, min, max, out))
      return fail(std::string(option) + " wants a whole number " + std::to_string(min) + "-" +
                  std::to_string(max) + ", not \"" + v + "\"");
    return true;
  }

  // "0,100,200-210": single frames and ranges that do not run backwards.
  bool frame_list(std::vector<std::pair<int64_t, int64_t>>* out) {
    const char* v = value();
    if (!v) return false;
    std::string list = v;
    size_t pos = 0;
    for (;;) {
      size_t comma = list.find(',', pos);
      std::string item =
          list.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
      // Splits at the first dash: "200-210" gives 200 and 210, and "100" becomes the range
      // 100-100. In "5-6-7" the second part is "6-7", which parse_number refuses for its dash.
      size_t dash = item.find('-');
      uint64_t a, b;
      std::string first = item.substr(0, dash);
      std::string last = dash == std::string::npos ? first : item.substr(dash + 1);
      if (!parse_number(first.c_str(), 0, kMaxFrame, &a) ||
          !parse_number(last.c_str(), 0, kMaxFrame, &b))
        return fail("--png-frames wants frames 0-" + std::to_string(kMaxFrame) +
                    " and ranges like 0,100,200-210, not \"" + list + "\"");
      if (b < a) return fail("--png-frames: the range " + item + " runs backwards");
      // Ranges are appended, so a repeated --png-frames adds to the list, and those before a bad
      // item stay in it on failure.
      out->push_back({static_cast<int64_t>(a), static_cast<int64_t>(b)});
      if (comma == std::string::npos) return true;
      // After a trailing comma pos equals the list's length, so the next item is empty and is
      // refused.
      pos = comma + 1;
    }
  }

  // "WxH", each 1-8192, nothing before, between or after.
  bool size(int* width, int* height) {
    const char* v = value();
    if (!v) return false;
    const char* x = std::strchr(v, 'x');
    uint64_t w, h;
    // Splits at the first x, so "640x400x2" fails on "400x2". The null test must come first, as x
    // bounds the width's string.
    if (!x || !parse_number(std::string(v, x).c_str(), 1, 8192, &w) ||
        !parse_number(x + 1, 1, 8192, &h))
      return fail(std::string("--size wants WxH, each 1-8192, not \"") + v + "\"");
    *width = static_cast<int>(w);
    *height = static_cast<int>(h);
    return true;
  }

  // The last row a row option takes: any but the final end marker.
  static uint64_t last_row() { return parts::parts_table.size() - 2; }

  // A row of the parts table by its name or its number. false: neither.
  static bool row_of(const std::string& v, int* out) {
    int32_t named = host::row_named(parts::parts_table, v.c_str());
    uint64_t n = 0;
    // A name is tried before a number. One that matches a row beyond last_row() falls through to
    // the number test.
    if (named >= 0 && static_cast<uint64_t>(named) <= last_row()) {
      *out = named;
    } else if (parse_number(v.c_str(), 0, last_row(), &n)) {
      *out = static_cast<int>(n);
    } else {
      return false;
    }
    return true;
  }

  bool row(int* out) {
    const char* option = argv[i];
    const char* v = value();
    if (!v) return false;
    if (!row_of(v, out))
      return fail(std::string(option) + " wants a row 0-" + std::to_string(last_row()) +
                  " or a row's name (--list-rows), not \"" + v + "\"");
    return true;
  }

  // "R:S": row R by number or name, and seconds 0-3600.
  bool row_seconds(int* row, int* seconds) {
    const char* v = value();
    if (!v) return false;
    const char* colon = std::strchr(v, ':');
    uint64_t sec;
    // *row may already be written when the seconds are refused, so both outputs count only on
    // true.
    if (!colon || !row_of(std::string(v, colon), row) || !parse_number(colon + 1, 0, 3600, &sec))
      return fail("--stop-after-row wants ROW:SECONDS, row 0-" + std::to_string(last_row()) +
                  " or a row's name, seconds 0-3600, not \"" + v + "\"");
    *seconds = static_cast<int>(sec);
    return true;
  }

  bool text(const char** out) {
    const char* v = value();
    if (!v) return false;
    *out = v;
    return true;
  }
};

}  // namespace

// Options are stored as they are met: a repeated one overwrites the earlier value, apart from the
// --png-frames list, and those read before an error remain set.
ParseResult parse_command_line(int argc, const char* const* argv, Options* o, SongRender* song,
                               std::string* error) {
  Parser p{argc, argv, 1, error};
  for (; p.i < argc; p.i++) {
    const char* a = argv[p.i];
    uint64_t n = 0;
    bool ok = true;
    auto is = [&](const char* name) { return std::strcmp(a, name) == 0; };
    if (is("--start-row")) {
      ok = p.row(&o->start_row);
    } else if (is("--loop")) {
      o->loop = true;
    } else if (is("--frames")) {
      // n is copied only on success, so a refused value leaves the default -1 in place.
      if ((ok = p.number(0, kMaxFrame, &n))) o->frames = static_cast<int64_t>(n);
    } else if (is("--quit-at")) {
      if ((ok = p.number(0, kMaxFrame, &n))) o->quit_at = static_cast<int64_t>(n);
    } else if (is("--timeline")) {
      ok = p.text(&o->timeline);
    } else if (is("--png")) {
      ok = p.text(&o->png_dir);
    } else if (is("--png-frames")) {
      ok = p.frame_list(&o->png_frames);
    } else if (is("--size")) {
      ok = p.size(&o->width, &o->height);
    } else if (is("--wav")) {
      ok = p.text(&o->wav);
    } else if (is("--video")) {
      ok = p.text(&o->video);
    } else if (is("--stop-after-row")) {
      ok = p.row_seconds(&o->stop_row, &o->stop_seconds);
    } else if (is("--fps")) {
      if ((ok = p.number(1, 70, &n))) o->fps = static_cast<int>(n);
    } else if (is("--song")) {
      if ((ok = p.number(0, 1, &n))) song->song = static_cast<int>(n);
    } else if (is("--module")) {
      ok = p.text(&song->module_path);
    } else if (is("--seconds")) {
      if ((ok = p.number(0, 3600, &n))) song->seconds = static_cast<double>(n);
    } else if (is("--start-order")) {
      if ((ok = p.number(0, 255, &n))) song->start_order = static_cast<int>(n);
    } else if (is("--help") || is("-h")) {
      // Returns at once, leaving later arguments unchecked: "--help --bogus" gives help, "--bogus
      // --help" an error.
      return ParseResult::help;
    } else if (is("--version")) {
      return ParseResult::version;
    } else if (is("--list-rows")) {
      return ParseResult::list_rows;
    } else {
      ok = p.fail(std::string("unknown option ") + a);
    }
    if (!ok) return ParseResult::error;
  }
  return ParseResult::ok;
}

}  // namespace capture
