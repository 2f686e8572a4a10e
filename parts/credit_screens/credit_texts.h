// credit_texts.h -- the texts of the 21 credit screens, shared by the part and the forge (which
// checks that every line fits the screen in the credits font). Each text is its lines, every
// line ended by a zero byte, and an empty line after the last; a text may begin with an empty
// line, which keeps its place.
#pragma once

namespace parts::credit_screens {

constexpr int kCreditScreens = 21;

// The font's glyphs in the order in which they stand in it.
inline constexpr char kCreditsCharset[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/?!:,.\"()+-";
constexpr int kCreditsFontRows = 32, kCreditsFontColumns = 1500;
constexpr int kCreditsSpaceOffset = 1468, kCreditsSpaceWidth = 8;

inline constexpr const char* kCreditTexts[kCreditScreens] = {
    "GRAPHICS - VENNIK\0MUSIC - DREVIK\0CODE - KESTROVE\0",
    "GRAPHICS - VENNIK\0MUSIC - DREVIK\0CODE - OXL\0OBJECTS - KESTROVE\0",
    "GRAPHICS - VENNIK\0MUSIC - DREVIK\0CODE - KESTROVE\0ANIMATION - BEMM\0",
    "\0GRAPHICS - DORSK\0",
    "GRAPHICS - DORSK\0MUSIC - MORAVELT\0CODE - OXL\0",
    "\0MUSIC - MORAVELT\0CODE - BEMM\0",
    "\0MUSIC - MORAVELT\0CODE - OXL\0",
    "\0MUSIC - MORAVELT\0CODE - OXL\0",
    "\0GRAPHICS - DORSK\0MUSIC - MORAVELT\0",
    "GRAPHICS - DORSK\0MUSIC - MORAVELT\0CODE - BEMM\0RENDERING - BEMM\0",
    "SKETCH - DREVIK\0GRAPHICS - DORSK\0MUSIC - MORAVELT\0CODE - OXL\0",
    "SKETCH - DREVIK\0GRAPHICS - DORSK\0MUSIC - MORAVELT\0CODE - OXL\0",
    "\0MUSIC - MORAVELT\0CODE - KESTROVE\0",
    "\0MUSIC - MORAVELT\0CODE - KESTROVE\0",
    "\0MUSIC - MORAVELT\0CODE - OXL\0",
    "GRAPHICS - DORSK\0MUSIC - MORAVELT\0CODE - BEMM\0RENDERING - BEMM\0",
    "\0MUSIC - MORAVELT\0CODE - OXL\0",
    "GRAPHICS - VENNIK\0MUSIC - MORAVELT\0CODE - OXL\0",
    "MUSIC - DREVIK\0CODE - OXL\0WORLD - BEMM\0",
    "GRAPHICS - DORSK\0MUSIC - DREVIK\0",
    "GRAPHICS - DORSK\0MUSIC - DREVIK\0CODE - KESTROVE\0",
};

}  // namespace parts::credit_screens
