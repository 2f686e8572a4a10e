// effects_test.cpp -- the effect commands: what each does on the row's first tick and on the
// others, and the parameter memories, as one table of played-out rows.
#include <gtest/gtest.h>

#include "tests/music/music_test_util.h"

namespace {

using music::channels;
using music::voices;
using test::Event;

using Probe = int64_t (*)();
int64_t volume() { return channels[0].current_volume; }
int64_t period() { return channels[0].period; }
int64_t position() { return voices[0].position; }
// A 16.16 increment per output frame: 12428 in the SC rows is 8363 x 65536 / 44100, rounded down.
// A cut shows as 0.
int64_t step() { return voices[0].step; }
// A voice without a mix routine is silent, so this turns 1 on the tick that starts a delayed note.
int64_t sounding() { return voices[0].mix_routine != music::MixRoutine::none; }
int64_t global_volume() { return music::player.global_volume; }
// The expected 882 and 735 are 110250 divided by the tempo, 125 and 150.
int64_t tick_length() { return music::player.samples_per_tick; }
int64_t speed() { return music::player.speed; }
// Run before each tick, so that a restart shows as 0 and a tick that leaves the voice alone as
// 500. Run after the tick, it would cover the restart up.
void park_voice() { voices[0].position = 500; }

using namespace music;           // the Command names
constexpr uint8_t kNote = 0x40;  // octave 4, first semitone: period 1712 at 8,363 Hz

struct Case {
  const char* what;
  std::vector<Event> events;
  uint8_t speed;
  Probe probe;
  // The length of this list is also the number of ticks played: six values at speed 3 span two
  // rows.
  std::vector<int64_t> expect;  // the probe after each tick from the first on
  // Loads the module as version 0x1320 instead of the builder's default 0x1300; D05 then skips the
  // first tick of the row.
  bool slow_slides = false;
  void (*before_tick)() = nullptr;
};

// Row 0 of the cases: a note on channel 0 with instrument 1 (volume 40) and this volume/command.
Event note(uint8_t volume, uint8_t command = 0, uint8_t info = 0) {
  // With volume 0xFF pack_rows writes no volume byte, and the note plays at the instrument's 40.
  return {0, 0, kNote, 1, volume, command, info};
}
// By default there is no note. If command and info are 0 too, pack_rows drops the event, so at(1,
// 0, 0) only marks an empty row and puts no bytes in the pattern.
Event at(int row, uint8_t command, uint8_t info, uint8_t n = 0xFF, uint8_t instrument = 0) {
  return {row, 0, n, instrument, 0xFF, command, info};
}

TEST(Effects, PlayedOutRows) {
  // Plain portamento infos count fourfold: E02 adds 8 a tick, G10 moves 64. H48 steps 4 sine
  // entries a tick: entry 8 is 180, and 180 x 8 >> 5 = 45 gives 1757; the fine form shifts by 7
  // and adds 11. With glissando G04 slides 16 a tick, and 1712 holds until the slide reaches 1648,
  // which is nearer 1616. In the Q83 case the restart on tick 12 (from 0), the first of row 2,
  // shows that the count carries over from row 1.
  const Case cases[] = {
      {"D0F slides down 15 on every tick",
       {note(63, kCmdVolumeSlide, 0x0F)},
       6,
       volume,
       {48, 33, 18, 3, 0, 0}},
      {"DF0 slides up 15 on every tick",
       {note(0, kCmdVolumeSlide, 0xF0)},
       6,
       volume,
       {15, 30, 45, 60, 63, 63}},
      {"D05 with fast slides: all six ticks",
       {note(40, kCmdVolumeSlide, 0x05)},
       6,
       volume,
       {35, 30, 25, 20, 15, 10}},
      {"D05 without: five",
       {note(40, kCmdVolumeSlide, 0x05)},
       6,
       volume,
       {40, 35, 30, 25, 20, 15},
       true},
      {"D40 from 60 stops at 63",
       {note(60, kCmdVolumeSlide, 0x40)},
       4,
       volume,
       {60, 63, 63, 63},
       true},
      {"D3F fine up on tick 0 only", {note(10, kCmdVolumeSlide, 0x3F)}, 3, volume, {13, 13, 13}},
      {"DF2 fine down on tick 0 only", {note(10, kCmdVolumeSlide, 0xF2)}, 3, volume, {8, 8, 8}},
      {"D00 takes the memory",
       {note(40, kCmdVolumeSlide, 0x05), at(1, kCmdVolumeSlide, 0)},
       2,
       volume,
       {35, 30, 25, 20}},
      {"EF2 fine: +8 on tick 0", {note(0xFF, kCmdPortaDown, 0xF2)}, 3, period, {1720, 1720, 1720}},
      {"EE2 extra fine: +2", {note(0xFF, kCmdPortaDown, 0xE2)}, 3, period, {1714, 1714, 1714}},
      {"E02: +8 on the other ticks",
       {note(0xFF, kCmdPortaDown, 0x02)},
       4,
       period,
       {1712, 1720, 1728, 1736}},
      {"F02: -8 on the other ticks",
       {note(0xFF, kCmdPortaUp, 0x02)},
       3,
       period,
       {1712, 1704, 1696}},
      {"E00 takes the memory",
       {note(0xFF, kCmdPortaDown, 0x02), at(1, kCmdPortaDown, 0)},
       2,
       period,
       {1712, 1720, 1720, 1728}},
      {"J37: note, +3, +7 and back",
       {note(0xFF, kCmdArpeggio, 0x37), at(1, 0, 0)},
       6,
       period,
       {1712, 1440, 1140, 1712, 1440, 1140, 1712}},
      {"G10 moves 64 a tick towards the target, G00 goes on",
       {note(0xFF), at(1, kCmdTonePorta, 0x10, 0x30), at(2, kCmdTonePorta, 0)},
       3,
       period,
       {1712, 1712, 1712, 1712, 1776, 1840, 1840, 1904, 1968}},
      {"G with glissando rounds to semitones",
       {note(0xFF, kCmdSpecial, 0x11), at(1, kCmdTonePorta, 0x04, 0x42)},
       6,
       period,
       {1712, 1712, 1712, 1712, 1712, 1712, 1712, 1712, 1712, 1712, 1616, 1616}},
      {"H48 vibrato",
       {note(0xFF, kCmdVibrato, 0x48)},
       6,
       period,
       {1712, 1712, 1736, 1757, 1770, 1775}},
      {"U48 fine vibrato",
       {note(0xFF, kCmdFineVibrato, 0x48)},
       6,
       period,
       {1712, 1712, 1718, 1723, 1726, 1727}},
      {"H00 takes the vibrato memory and goes on",
       {note(0xFF, kCmdVibrato, 0x48), at(1, kCmdVibrato, 0)},
       3,
       period,
       {1712, 1712, 1736, 1736, 1757, 1770}},
      {"a row without command ends the vibrato",
       {note(0xFF, kCmdVibrato, 0x48), at(1, 0, 0)},
       3,
       period,
       {1712, 1712, 1736, 1712}},
      {"R48 tremolo", {note(32, kCmdTremolo, 0x48)}, 6, volume, {32, 32, 38, 43, 46, 47}},
      {"I21 tremor: off two ticks, on three",
       {note(0xFF, kCmdTremor, 0x21)},
       6,
       volume,
       {0, 0, 40, 40, 40, 0}},
      {"K05: slide with the vibrato going on",
       {note(0xFF, kCmdVibrato, 0x48), at(1, kCmdVibratoVolumeSlide, 0x05)},
       3,
       volume,
       {40, 40, 40, 40, 35, 30}},
      {"L05: slide with the portamento going on",
       {note(0xFF), at(1, kCmdTonePorta, 0x10, 0x30), at(2, kCmdPortaVolumeSlide, 0x01)},
       2,
       period,
       {1712, 1712, 1712, 1776, 1776, 1840}},
      {"Q83 restarts every third tick, across rows",
       {note(0xFF), at(1, kCmdRetrigger, 0x83), at(2, kCmdRetrigger, 0x83)},
       6,
       position,
       {0, 500, 500, 500, 500, 500, 500, 500, 500, 0, 500, 500, 0, 500, 500, 0, 500, 500},
       false,
       park_voice},
      {"Q with a volume change", {note(0xFF, kCmdRetrigger, 0x21)}, 4, volume, {40, 38, 36, 34}},
      {"Q with a multiplier", {note(0xFF, kCmdRetrigger, 0x61)}, 3, volume, {40, 25, 15}},
      {"SC2 cuts at tick 2", {note(0xFF, kCmdSpecial, 0xC2)}, 4, step, {12428, 12428, 0, 0}},
      {"SC0 never cuts", {note(0xFF, kCmdSpecial, 0xC0)}, 3, step, {12428, 12428, 12428}},
      {"SD2 starts the note at tick 2", {note(0xFF, kCmdSpecial, 0xD2)}, 4, sounding, {0, 0, 1, 1}},
      {"SD0 never starts it", {note(0xFF, kCmdSpecial, 0xD0)}, 3, sounding, {0, 0, 0}},
      {"V20 at speed 2", {note(0xFF, kCmdGlobalVolume, 0x20)}, 2, global_volume, {64, 32}},
      {"V20 at speed 1 does nothing",
       {note(0xFF, kCmdGlobalVolume, 0x20)},
       1,
       global_volume,
       {64, 64}},
      {"V above 64 is ignored", {note(0xFF, kCmdGlobalVolume, 0x41)}, 2, global_volume, {64, 64}},
      {"T96: tempo 150", {note(0xFF, kCmdSetTempo, 0x96)}, 1, tick_length, {735}},
      {"T20 is ignored", {note(0xFF, kCmdSetTempo, 0x20)}, 1, tick_length, {882}},
      {"A03 sets the speed", {note(0xFF, kCmdSetSpeed, 0x03)}, 6, speed, {3}},
      {"A00 keeps it", {note(0xFF, kCmdSetSpeed, 0x00)}, 6, speed, {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::Module m = test::one_pattern(c.events, c.speed);
    if (c.slow_slides) m.version = 0x1320;
    // A failed load ends the whole test, while a wrong result below lets the remaining cases run.
    ASSERT_TRUE(test::load(m));
    std::vector<int64_t> seen;
    for (size_t t = 0; t < c.expect.size(); t++) {
      if (c.before_tick) c.before_tick();
      music::player_tick();
      seen.push_back(c.probe());
    }
    EXPECT_EQ(seen, c.expect);
  }
}

TEST(Effects, PanningAndSurround) {
  // Info 0x40 doubles to pan 128, and 0x84 gives 4 x 17 = 68. The surround forms also centre the
  // channel at 128. Both 0x90 rows leave the pan at 51, the default of channel 0.
  struct Case {
    uint8_t command, info;
    uint8_t pan, surround;
  } cases[] = {{24, 0x40, 128, 0},         {24, 0xA4, 128, 1},          {24, 0x90, 51, 0},
               {kCmdSpecial, 0x84, 68, 0}, {kCmdSpecial, 0x91, 128, 1}, {kCmdSpecial, 0x90, 51, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.info);
    ASSERT_TRUE(test::load(test::one_pattern({note(0xFF, c.command, c.info)}, 1)));
    music::player_tick();
    EXPECT_EQ(channels[0].pan, c.pan);
    EXPECT_EQ(channels[0].surround, c.surround);
    // Instrument volume 40 x global volume 64 x 256 = 655360. Even times 255 that is 167116800,
    // which fits 32 bits.
    int32_t base = 40 * 64 * 256;
    EXPECT_EQ(voices[0].left_volume, base * (255 - c.pan));
    // Surround keeps the size of the right side and flips its sign, so the two sides play in
    // opposite phase.
    EXPECT_EQ(voices[0].right_volume, (c.surround ? -1 : 1) * base * c.pan);
  }
}

TEST(Effects, WaveformsAndRestart) {
  // S31 selects the ramp for vibrato; S34 the sine without restart, so the kCmdSpecial row between
  // the two kCmdVibrato rows does not send the second one back to the waveform's start.
  ASSERT_TRUE(test::load(
      test::one_pattern({note(0xFF, kCmdSpecial, 0x31), at(1, kCmdVibrato, 0x81), at(2, 0, 0),
                         at(3, kCmdSpecial, 0x34), at(4, kCmdVibrato, 0x81)},
                        3)));
  std::vector<int64_t> seen;
  // Five rows of three ticks. The vibrato rows are ticks 3 to 5 and 12 to 14, counted from 0, and
  // the first tick of each leaves the period alone.
  for (int t = 0; t < 15; t++) {
    music::player_tick();
    seen.push_back(period());
  }
  // Ramp entries 0 and 8: 0 and 8 x 8 - 256 = -192, x 1 >> 5. Then the sine goes on at
  // position 32: entries 16 and 24, 255 and 180.
  std::vector<int64_t> expect = {1712, 1712, 1712, 1712, 1712, 1712 - 6, 1712,    1712,
                                 1712, 1712, 1712, 1712, 1712, 1712 + 7, 1712 + 5};
  // Each setting shows separately: a sine in place of the ramp would give +5 instead of -6 on tick
  // 5, and a restarted second vibrato would give 0 instead of +7 on tick 13.
  EXPECT_EQ(seen, expect);
}

}  // namespace
