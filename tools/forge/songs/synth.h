// synth.h -- the instrument synthesiser of the forge: drums, basses, pads, leads, plucks,
// strings and effects, each a named recipe that renders one 8-bit sample.
#pragma once
#include "tools/forge/songs/module.h"

namespace forge::songs {

// Nominal pitch of note C in octave 4, the note every instrument is tuned to through its C2SPD.
constexpr double kMiddleC = 261.6255653;

// Renders the recipe with the given name (see the table in synth.cpp); fails the forge for an
// unknown name. Tonal instruments sound C-4 at kMiddleC; drums and effects sound as designed at
// C-4. Looped instruments loop over a whole number of cycles of every partial, so the loop
// point joins without a step.
Instrument synth_instrument(const std::string& recipe);

}  // namespace forge::songs
