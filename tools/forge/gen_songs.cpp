// gen_songs.cpp -- the two songs: each score (tools/forge/songs/*.score) is compiled, its
// instruments synthesised, and the module image written as data/song<N>.tvk.
#include "tools/forge/forge.h"
#include "tools/forge/songs/module.h"
#include "tools/forge/songs/score.h"

namespace forge {

// ---- the scores, compiled in as text
static const char kSong0Score[] =
#include "tools/forge/songs/song0.score"
    ;
static const char kSong1Score[] =
#include "tools/forge/songs/song1.score"
    ;

void gen_songs() {
  write_file("song0.tvk", songs::write_module(songs::compile_score(kSong0Score)));
  write_file("song1.tvk", songs::write_module(songs::compile_score(kSong1Score)));
}

}  // namespace forge
