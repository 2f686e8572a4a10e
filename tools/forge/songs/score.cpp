// score.cpp -- the compiler of the score notation (see score.h) into a Song.
#include "tools/forge/songs/score.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>

#include "tools/forge/songs/synth.h"

namespace forge::songs {

// ---- types
// One step of a block before it is placed: the event and whether it came from a note token.
struct Step {
  Event event;
  bool empty = true;
};

struct Block {
  int res = 1;
  std::vector<Step> steps;
  uint8_t hold_command = 0;
  uint8_t hold_info = 0;
  int hold_from = 1;         // rows after the note before the held command starts
  uint8_t tail_command = 0;  // put on the last row of every note's step (a release)
  uint8_t tail_info = 0;
};

// A statement: its first line's words and the words of its indented lines, with line numbers.
struct Statement {
  int line = 0;
  std::vector<std::string> head;
  std::vector<std::pair<int, std::vector<std::string>>> body;
};

struct Compiler {
  Song song;
  int slots = 0;
  int pattern_count = 0;
  std::map<char, std::string> aliases;
  std::map<std::string, Block> blocks;
  std::map<std::string, int> pattern_index;
  int pan[kChannels] = {-1, -1, -1, -1, -1, -1, -1, -1};
  int line = 0;
  bool allow_cut = false;  // the current channel line may run past row 64
};

// ---- helpers
[[noreturn]] static void error(const Compiler& c, const std::string& what) {
  std::fprintf(stderr, "zentrovia-forge: score line %d: %s\n", c.line, what.c_str());
  std::exit(1);
}

// Splits a line at white space.
static std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Splits the text into statements (comments removed).
static std::vector<Statement> statements(const char* text) {
  std::vector<Statement> out;
  std::istringstream in(text);
  std::string l;
  int n = 0;
  while (std::getline(in, l)) {
    n++;
    // '#' at the start of a word begins a comment (inside a word it is a sharp: C#4).
    for (size_t i = 0; i < l.size(); i++)
      if (l[i] == '#' && (i == 0 || l[i - 1] == ' ' || l[i - 1] == '\t')) {
        l.resize(i);
        break;
      }
    std::vector<std::string> w = words(l);
    if (w.empty()) continue;
    if (l[0] == ' ' || l[0] == '\t') {
      if (out.empty()) continue;
      out.back().body.push_back({n, w});
    } else {
      out.push_back({n, w, {}});
    }
  }
  return out;
}

// A decimal number, or a score error.
static int number(const Compiler& c, const std::string& s) {
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end) error(c, "not a number: " + s);
  return static_cast<int>(v);
}

// Parses a note such as C-4 or F#2 into the event byte; -1 when the text is not a note.
static int parse_note(const std::string& s, size_t& at) {
  static const char kNames[] = "C-C#D-D#E-F-F#G-G#A-A#B-";
  if (s.size() < at + 3 || s[at + 2] < '0' || s[at + 2] > '7') return -1;
  for (int k = 0; k < 12; k++)
    if (s[at] == kNames[2 * k] && s[at + 1] == kNames[2 * k + 1]) {
      int note = (s[at + 2] - '0') * 16 + k;
      at += 3;
      return note;
    }
  return -1;
}

// Applies the modifiers i, v and : that follow a token's head.
static void parse_modifiers(const Compiler& c, const std::string& s, size_t at, Event& e) {
  while (at < s.size()) {
    char m = s[at++];
    if (m == 'i' || m == 'v') {
      size_t end = at;
      while (end < s.size() && std::isdigit(static_cast<unsigned char>(s[end]))) end++;
      int v = number(c, s.substr(at, end - at));
      at = end;
      if (m == 'i') {
        if (v < 1 || v > c.slots) error(c, "instrument out of range in " + s);
        e.instrument = static_cast<uint8_t>(v);
      } else {
        if (v > 64) error(c, "volume above 64 in " + s);
        e.volume = static_cast<uint8_t>(v);
      }
    } else if (m == ':') {
      if (at + 3 > s.size() || s[at] < 'A' || s[at] > 'Z') error(c, "bad command in " + s);
      e.command = static_cast<uint8_t>(s[at] - 'A' + 1);
      e.info = static_cast<uint8_t>(std::strtol(s.substr(at + 1, 2).c_str(), nullptr, 16));
      at += 3;
    } else {
      error(c, "bad token " + s);
    }
  }
}

// Parses one token into steps (".N" gives several).
static void parse_token(const Compiler& c, const std::string& tok, int ins, Block& b) {
  if (tok == "|") return;
  Step st;
  if (tok[0] == '.' && tok.size() > 1 && std::isdigit(static_cast<unsigned char>(tok[1]))) {
    int n = number(c, tok.substr(1));
    for (int k = 0; k < n; k++) b.steps.push_back(st);
    return;
  }
  std::string t = tok;
  if (t.size() == 1 || (t.size() > 1 && (t[1] == 'i' || t[1] == 'v' || t[1] == ':'))) {
    auto a = c.aliases.find(t[0]);
    if (a != c.aliases.end()) t = a->second + t.substr(1);
  }
  size_t at = 0;
  if (t[0] == '.') {
    at = 1;
  } else if (t[0] == '^') {
    st.event.note = kNoteOff;
    at = 1;
  } else {
    int note = parse_note(t, at);
    if (note < 0) error(c, "not a note or alias: " + tok);
    st.event.note = static_cast<uint8_t>(note);
    st.event.instrument = static_cast<uint8_t>(ins);
  }
  parse_modifiers(c, t, at, st.event);
  st.empty = st.event.note == kNoNote && st.event.volume == kNoVolume && st.event.command == 0;
  b.steps.push_back(st);
}

// block NAME [options] and its token lines.
static void define_block(Compiler& c, const Statement& s) {
  if (s.head.size() < 2) error(c, "block without a name");
  Block b;
  int ins = 0;
  for (size_t k = 2; k < s.head.size(); k++) {
    const std::string& o = s.head[k];
    if (o.rfind("res=", 0) == 0) {
      b.res = number(c, o.substr(4));
    } else if (o.rfind("ins=", 0) == 0) {
      ins = number(c, o.substr(4));
    } else if (o.rfind("from=", 0) == 0) {
      b.hold_from = number(c, o.substr(5));
    } else if (o.rfind("tail=", 0) == 0 && o.size() == 8) {
      b.tail_command = static_cast<uint8_t>(o[5] - 'A' + 1);
      b.tail_info = static_cast<uint8_t>(std::strtol(o.substr(6).c_str(), nullptr, 16));
    } else if (o.rfind("hold=", 0) == 0 && o.size() == 8) {
      b.hold_command = static_cast<uint8_t>(o[5] - 'A' + 1);
      b.hold_info = static_cast<uint8_t>(std::strtol(o.substr(6).c_str(), nullptr, 16));
    } else {
      error(c, "unknown block option " + o);
    }
  }
  for (const auto& [n, ws] : s.body) {
    c.line = n;
    for (const std::string& w : ws) parse_token(c, w, ins, b);
  }
  if (b.res < 1 || static_cast<int>(b.steps.size()) * b.res > kRows) error(c, "block too long");
  c.blocks[s.head[1]] = b;
}

// Places one item of a channel line at row `row`; returns the row after it.
static int place_item(Compiler& c, Pattern& p, int ch, const std::string& item, int row) {
  if (item[0] == '~') return row + number(c, item.substr(1));
  size_t end = 0;
  while (end < item.size() &&
         (std::isalnum(static_cast<unsigned char>(item[end])) || item[end] == '_'))
    end++;
  auto it = c.blocks.find(item.substr(0, end));
  if (it == c.blocks.end()) error(c, "unknown block " + item);
  const Block& b = it->second;
  int transpose = 0, repeat = 1, percent = -1, instrument = 0;
  while (end < item.size()) {
    char m = item[end++];
    size_t e2 = end;
    while (e2 < item.size() && std::isdigit(static_cast<unsigned char>(item[e2]))) e2++;
    int v = number(c, item.substr(end, e2 - end));
    end = e2;
    if (m == '+')
      transpose = v;
    else if (m == '-')
      transpose = -v;
    else if (m == '*')
      repeat = v;
    else if (m == '%')
      percent = v;
    else if (m == '@')
      instrument = v;
    else
      error(c, "bad item modifier in " + item);
  }
  for (int k = 0; k < repeat; k++) {
    bool holding = false;
    int since_note = 0;
    for (const Step& st : b.steps) {
      for (int r = 0; r < b.res; r++, row++) {
        if (row >= kRows) {
          if (r == 0 && !c.allow_cut && !st.empty) error(c, "channel runs past row 64: " + item);
          continue;
        }
        Event& e = p.cells[row][ch];
        since_note++;
        if (r == 0 && !st.empty) {
          e = st.event;
          if (instrument && e.instrument) e.instrument = static_cast<uint8_t>(instrument);
          if (e.note < kNoteOff) {
            since_note = 0;
            int n = (e.note >> 4) * 12 + (e.note & 15) + transpose;
            if (n < 0 || n >= 96) error(c, "transposed out of range: " + item);
            e.note = static_cast<uint8_t>((n / 12) << 4 | (n % 12));
            if (percent >= 0 && e.instrument) {
              int base =
                  e.volume != kNoVolume ? e.volume : c.song.instruments[e.instrument - 1].volume;
              e.volume = static_cast<uint8_t>(std::min(64, base * percent / 100));
            }
          }
          if (e.note < kNoteOff) holding = true;
          if (e.note == kNoteOff) holding = false;
        } else if (holding && b.hold_command && e.command == 0 && since_note >= b.hold_from) {
          e.command = b.hold_command;
          e.info = b.hold_info;
        }
        if (b.tail_command && r == b.res - 1 && r > 0 && st.event.note < kNoteOff &&
            e.command == 0) {
          e.command = b.tail_command;
          e.info = b.tail_info;
        }
      }
    }
  }
  return row;
}

// pattern NAME [from OTHER] and its channel lines.
static void define_pattern(Compiler& c, const Statement& s) {
  if (s.head.size() < 2) error(c, "pattern without a name");
  Pattern p;
  p.name = s.head[1];
  if (s.head.size() == 4 && s.head[2] == "from") {
    auto it = c.pattern_index.find(s.head[3]);
    if (it == c.pattern_index.end()) error(c, "unknown pattern " + s.head[3]);
    p = c.song.patterns[it->second];
    p.name = s.head[1];
  } else if (s.head.size() != 2) {
    error(c, "bad pattern line");
  }
  for (const auto& [n, ws] : s.body) {
    c.line = n;
    if (ws[0].size() != 2 || ws[0][1] != ':' || ws[0][0] < '0' || ws[0][0] > '7')
      error(c, "a channel line starts with 0: .. 7:");
    int ch = ws[0][0] - '0';
    for (int r = 0; r < kRows; r++) p.cells[r][ch] = Event{};
    int row = 0;
    c.allow_cut = ws.back() == "cut";
    for (size_t k = 1; k < ws.size() - (c.allow_cut ? 1 : 0); k++)
      row = place_item(c, p, ch, ws[k], row);
  }
  if (c.pattern_index.count(p.name)) error(c, "pattern defined twice: " + p.name);
  c.pattern_index[p.name] = static_cast<int>(c.song.patterns.size());
  c.song.patterns.push_back(p);
}

// order and its lines of pattern names, markers and end entries.
static void define_order(Compiler& c, const Statement& s) {
  for (const auto& [n, ws] : s.body) {
    c.line = n;
    for (const std::string& w : ws) {
      if (w == "marker") {
        c.song.orders.push_back(kOrderMarker);
      } else if (w == "end") {
        c.song.orders.push_back(kOrderEnd);
      } else {
        auto it = c.pattern_index.find(w);
        if (it == c.pattern_index.end()) error(c, "unknown pattern in order list: " + w);
        c.song.orders.push_back(static_cast<uint8_t>(it->second));
      }
    }
  }
}

// The note still sounding at the end of a pattern's channel: true when its last note (or note
// off) is a note of a looped instrument, which would ring on into the next pattern.
static bool rings_on(const Song& song, const Pattern& p, int ch) {
  for (int r = kRows - 1; r >= 0; r--) {
    const Event& e = p.cells[r][ch];
    if (e.note == kNoteOff) return false;
    if (e.note < kNoteOff) {
      if (e.instrument == 0) return false;
      const Instrument& in = song.instruments[e.instrument - 1];
      return in.loop_end > in.loop_begin && e.volume != 0;
    }
  }
  return false;
}

// Releases looped notes that would ring on into a pattern that does not play that channel
// from its first row: such a channel gets a fast fade (D0F) on row 0. The pattern before each
// order entry is the previous playable entry, and for entry 0 every entry before an end.
static void release_hanging_notes(Song& song) {
  const std::vector<uint8_t>& o = song.orders;
  std::vector<std::vector<int>> before(song.patterns.size());
  for (size_t i = 0; i < o.size(); i++) {
    if (o[i] >= kOrderMarker) continue;
    for (size_t j = i; j-- > 0;) {
      if (o[j] == kOrderEnd) break;
      if (o[j] != kOrderMarker) {
        before[o[i]].push_back(o[j]);
        break;
      }
    }
    if (i + 1 < o.size() && o[i + 1] == kOrderEnd && o[0] < kOrderMarker)
      before[o[0]].push_back(o[i]);
  }
  for (size_t p = 0; p < song.patterns.size(); p++)
    for (int ch = 0; ch < kChannels; ch++) {
      Event& e = song.patterns[p].cells[0][ch];
      if (e.note != kNoNote || e.command != 0) continue;
      for (int q : before[p])
        if (rings_on(song, song.patterns[q], ch)) {
          e.command = 'D' - 'A' + 1;
          e.info = 0x0F;
          break;
        }
    }
}

// Puts each channel's pan command on the first row of every pattern that has no command.
static void place_pans(Compiler& c) {
  for (Pattern& p : c.song.patterns)
    for (int ch = 0; ch < kChannels; ch++) {
      if (c.pan[ch] < 0) continue;
      for (int r = 0; r < kRows; r++)
        if (p.cells[r][ch].command == 0) {
          p.cells[r][ch].command = 'X' - 'A' + 1;
          p.cells[r][ch].info = static_cast<uint8_t>(c.pan[ch]);
          break;
        }
    }
}

// Runs the statements in order; blocks and patterns must be defined before they are used.
Song compile_score(const char* text) {
  Compiler c;
  for (const Statement& s : statements(text)) {
    c.line = s.line;
    const std::string& k = s.head[0];
    auto arg = [&](size_t i) {
      if (s.head.size() <= i) error(c, "missing argument");
      return s.head[i];
    };
    if (k == "song") {
      for (size_t i = 1; i < s.head.size(); i++) c.song.title += (i > 1 ? " " : "") + s.head[i];
    } else if (k == "speed") {
      c.song.speed = static_cast<uint8_t>(number(c, arg(1)));
    } else if (k == "tempo") {
      c.song.tempo = static_cast<uint8_t>(number(c, arg(1)));
    } else if (k == "slots") {
      c.slots = number(c, arg(1));
      c.song.instruments.assign(static_cast<size_t>(c.slots), Instrument{});
    } else if (k == "patterns") {
      c.pattern_count = number(c, arg(1));
    } else if (k == "instrument") {
      int n = number(c, arg(1));
      if (n < 1 || n > c.slots) error(c, "instrument slot out of range");
      Instrument in = synth_instrument(arg(2));
      if (s.head.size() > 3) in.volume = static_cast<uint8_t>(number(c, arg(3)));
      c.song.instruments[n - 1] = in;
    } else if (k == "pan") {
      c.pan[number(c, arg(1))] = static_cast<int>(std::strtol(arg(2).c_str(), nullptr, 16));
    } else if (k == "alias") {
      if (arg(1).size() != 1) error(c, "an alias is one character");
      c.aliases[arg(1)[0]] = arg(2);
    } else if (k == "block") {
      define_block(c, s);
    } else if (k == "pattern") {
      define_pattern(c, s);
    } else if (k == "order") {
      define_order(c, s);
    } else {
      error(c, "unknown statement " + k);
    }
  }
  if (static_cast<int>(c.song.patterns.size()) != c.pattern_count)
    error(c, "the score defines " + std::to_string(c.song.patterns.size()) + " patterns, not " +
                 std::to_string(c.pattern_count));
  release_hanging_notes(c.song);
  place_pans(c);
  return c.song;
}

}  // namespace forge::songs
