// greetings.h -- everyone Brannoch greet, in one place: the groups of the end scroller's
// greetings and the friends its personal hellos name by handle. Every text of the show that
// greets somebody (the end scroller, the landscape band, the Hidden Part's pages, the credit
// pictures) takes its names from here, so that no text hails a name the others never heard of.
#pragma once
#include <string>

#include "tools/forge/forge.h"

namespace forge::greetings {

// The groups, in the order the end scroller lists them. The last name is written with the
// scroller's a and o with umlaut (bytes 0x84 and 0x94).
inline constexpr const char* kGroups[] = {
    "Vorkelund", "Tessarine",  "Omblivax",  "Kryndelphi",     "Pashvoor",   "Yllmarine",
    "Zubrovant", "Quennetrax", "Droumelid", "Isquavar",       "Hobrenzik",  "Glaumfari",
    "Estrevoon", "Nuthrakis",  "Wexulane",  "Ochrevast",      "Mirvelloth", "Taskavinn",
    "Ulbrecque", "Sovranthe",  "Jeskavol",  "K\x84ldr\x94va",
};
inline constexpr int kGroupCount = sizeof kGroups / sizeof kGroups[0];

// Friends greeted by handle in the crew's personal hellos.
inline constexpr const char* kHandles[] = {
    "Zib",  "Vorpo",  "Glunk", "Gnurf", "Plonkex", "Quibx",  "Zorgla",
    "Yamf", "Blortz", "Skwee", "Wumbo", "Frelk",   "Krunge", "Dibbox",
};

// Named groups by their place in the list, for the texts that hail a few of them.
enum Group : int {
  kVorkelund = 0,
  kOmblivax = 2,
  kKryndelphi = 3,
  kZubrovant = 6,
  kQuennetrax = 7,
};

// A group's name; fails the forge for a place outside the list.
inline std::string group(int k) {
  if (k < 0 || k >= kGroupCount) fail("greetings: no such group");
  return kGroups[k];
}

// The same in capitals, for the display lettering (the list's names are plain ASCII apart
// from the umlaut name, which no capital lettering uses).
inline std::string group_caps(int k) {
  std::string s = group(k);
  for (char& c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) fail("greetings: no capitals for this name");
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The group the landscape band hails; the credit picture of that part shows the same words.
inline constexpr int kLandscapeHail = kVorkelund;

}  // namespace forge::greetings
