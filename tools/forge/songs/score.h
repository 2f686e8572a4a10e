// score.h -- the text notation the songs are composed in, compiled into a Song.
//
// A score is a list of statements; indented lines continue the statement above them and a
// '#' at the start of a word starts a comment.
//   song <title>              title of the module
//   speed N / tempo N         initial speed and tempo
//   slots N / patterns N      instrument slots and pattern count the image must have
//   instrument N recipe [V]   slot N (1-based) is the synthesiser recipe, default volume V
//   pan CH XX                 channel CH is panned with X XX at the start of every pattern
//   alias C token             the one-character name C stands for the token (drum letters)
//   block NAME [res=R] [ins=N] [hold=CMD [from=N]] [tail=CMD]
//       tokens ...            one token per step of R rows (default 1)
//   pattern NAME [from OTHER]
//       CH: item item ...     the channel's rows, items placed one after the other
//   order
//       NAME | marker | end   the order list
//
// Tokens: "." an empty step (".N": N empty steps), "|" a bar line (ignored), "^" note off,
// a note such as C-4 or F#2, or an alias; a note or alias may carry i<instrument>, v<volume>
// and :<command letter><two hex digits>; ".:D04" is a step with only a command. hold=H24
// repeats the command on every row after a note (from the N-th row on) until the next note or
// note off (vibrato, tremolo, fades); tail=D0F puts the command on the last row of every
// note's step (a release before the next note).
// Items: a block name with optional +N / -N (transpose), *K (repeat), %P (volume in per cent
// of the default), @N (instrument N instead of the block's), "~N" (N empty rows). A channel may not
// run past row 64 unless its line ends with "cut" (an echo that is cut off at the pattern's end).
//
// A looped note left sounding at a pattern's end is faded out (D0F) on the first row of the
// next pattern if that pattern does not start a note on the channel.
#pragma once
#include "tools/forge/songs/module.h"

namespace forge::songs {

// Compiles a score; fails the forge with the line number on any error.
Song compile_score(const char* text);

}  // namespace forge::songs
