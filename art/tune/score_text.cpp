// The score of the show's tune, in the notation compile_score reads.
// Edit the music here; instruments are made in instruments.cpp.
#include "score.h"

namespace tune {

const char* const score_text = R"SCORE(
# afterglow: the show's tune. A minor, 133 BPM, speed 6: four rows to a beat,
# sixteen rows to a bar, four bars to a pattern.
#
# Notation
#   channels: name=instrument x8   the eight lanes, left to right, with the
#                                   instrument each starts with
#   phrase NAME: tokens            a named run of rows (continue on lines
#                                   without a colon)
#   pattern N:                     then one line or more per lane:
#   LANE: tokens                   one token per row (continue on lines
#                                   without a colon); a lane shorter than
#                                   64 rows repeats to fill the pattern
#   LANE: echo OTHER ROWS VOL      OTHER's notes, ROWS later, at volume VOL
#
# Tokens
#   .            nothing          |       bar line (ignored)
#   C-2 C#2      a note           x       the instrument's own note
#   @name        switch instrument (alone, or after a note: A-1@bass)
#   vNN          alone: volume NN (hex) for the lane's later notes that
#                carry no effect of their own
#   ~XYZ         effect XYZ in hex after a note or alone: ~C20 volume,
#                ~A0y/~Ax0 volume slide, ~4xy vibrato, ~3xx portamento,
#                ~1xx/~2xx slide, ~0xy arpeggio, ~ECx cut, ~EBx fine down
#   =            volume 0
#   $NAME $NAME+3 $NAME-2   a phrase, transposed by semitones
#   [ tokens ]4  the tokens four times
#
# Pitch of C-2 for each instrument: bass, acid C2; lead, pluck, choir C4 (so
# A-2 is A 440); bell C5; pad, padmaj root C3 (minor and major chords);
# stab, stabmaj root C4 at C-3. Drums sound right at x.
#
# Channel stereo: kick L, snare R, bass R, arp L, lead L, pad R, hats R, fx L.

channels: kick=kick snare=clap bass=bass arp=pluck lead=lead pad=pad hats=hat fx=crash

phrase four:     x . . . x . . . x . . . x . . .
phrase back:     . . . . x@clap . . x@snare~C16 . . . . x@clap . . .
phrase backfill: . . . . x@clap . . x@snare~C16 . . . . x@clap . x@snare~C20 x~C28
phrase hats16:   [ x@hat~C1C x~C0E x@openhat~C1E x@hat~C0E ]4
phrase roll:     . . A-2~EC5 . . . A-1~EC5 A-2~EC5 . . A-2~EC5 . . . A-1~EC5 A-2~EC5
phrase rolls:    $roll | $roll-4 | $roll+3 | $roll-2
phrase chords:   A-1@pad . . . . . . . . . . . . . . . | F-1@padmaj . . . . . . . . . . . . . . .
                 C-2@padmaj . . . . . . . . . . . . . . . | G-1@padmaj . . . . . . . . . . . . . . .
# The same chords entering at once: the sample offset skips the swell.
phrase chordsnow: A-1@pad~913 ~C30 . . . . . . . . . . . . . . | F-1@padmaj~913 ~C30 . . . . . . . . . . . . . .
                  C-2@padmaj~913 ~C30 . . . . . . . . . . . . . . | G-1@padmaj~913 ~C30 . . . . . . . . . . . . . .
# A riser: noise swept up with portamento while its volume climbs.
phrase rise:     x@riser~C08 [ ~112 ~A10 ]7 ~112
# A snare roll into the next section, crescendo.
phrase sroll:    x@snare~C10 . x~C14 . x~C18 . x~C1C . x~C20 x~C24 x~C28 x~C2C x~E93 x~E93 x~E92 x~E92
phrase bar:      . . . . . . . . . . . . . . . .
# The climax melody, with vibrato on the held notes.
phrase theme:    E-3 . ~441 ~441 ~441 ~441 D-3 . E-3 . ~441 ~441 A-3 . ~441 ~441
                 A-3 . ~441 ~441 ~441 ~441 G-3 . F-3 . ~441 ~441 E-3 . ~441 ~441
                 E-3 . ~441 ~441 ~441 ~441 D-3 . C-3 . ~441 ~441 D-3 . E-3 .
                 D-3 . ~441 ~441 ~441 ~441 C-3 . B-2 . ~441 ~441 ~442 ~442 ~442 ~442

# ---------------------------------------------------------------------------
# Order 0: intro over the star tunnel. A heartbeat under the credits, the pad
# swelling in, a three-note figure on rows 4, 7 and 12 (echoed across to the
# right), hats and a sub entering, then the riser and snare roll.
pattern 0:
kick:  [ x~C18 . . . ]4 | [ x~C20 . . . ]4 | [ x~C2A . . . ]4 | [ x~C34 . . . ]4
snare: $bar | $bar | E-2@choir~C18 . ~A10 ~A10 ~A10 ~442 ~442 ~442 ~442 ~442 ~442 ~442 D-2 . ~442 ~442
       $sroll
bass:  $bar | $bar | C-2~C1C . . . . . . . . . . . . . . . | G-1~C24 . . . . . . . . . . . . . . .
hats:  ~F06 . . . . . . . . . . . . . . . | $bar
       [ . . x~C0E . ]4 | [ x~C0C x~C07 x~C14 x~C07 ]4
lead:  echo arp 3 14
pad:   A-1@pad~C10 ~A10 ~A10 ~A10 . . . . . . . . . . . . | F-1@padmaj~C1C ~A10 ~A10 . . . . . . . . . . . . .
       C-2@padmaj~C26 ~A10 . . . . . . . . . . . . . . | G-1@padmaj~C30 . . . . . . . . . . . . . . .
arp:   ~F85 . . . E-3~C1C . . C-3~C18 . . . . A-2~C18 . . .
       . . . . F-3~C20 . . C-3~C1C . . . . A-2~C1C . . .
       . . . . G-3~C24 . . E-3~C20 . . . . C-3~C20 . . .
       . . . . G-3~C28 . . D-3~C24 . . . . B-2~C24 . . .
fx:    x@boom~C30 . . . . . . . . . . . . . . . | $bar | $bar | $rise

# ---------------------------------------------------------------------------
# Order 1: the main groove. Four on the floor, clap on two and four with a
# ghost snare on row 7, the rolling offbeat bass, sixteenth arpeggios and a
# slow lead line E - F - E - D.
pattern 1:
kick:  $four
snare: $back | $back | $back | $backfill
bass:  $rolls
hats:  $hats16
lead:  E-3~C2A . . . . . . . ~441 ~441 ~441 ~441 ~442 ~442 ~442 ~442
       F-3~C2A . . . . . . . ~441 ~441 ~441 ~441 ~442 ~442 ~442 ~442
       E-3~C2A . . . . . . . ~441 ~441 ~441 ~441 ~442 ~442 ~442 ~442
       D-3~C2A . . . . . . . ~441 ~441 ~441 ~441 E-3~C24 . D-3~C24 .
pad:   v1C $chords
arp:   [ A-2~C1E C-3~C12 E-3~C18 C-3~C12 ]4 | [ A-2~C1E C-3~C12 F-3~C18 C-3~C12 ]4
       [ G-2~C1E C-3~C12 E-3~C18 C-3~C12 ]4 | [ G-2~C1E B-2~C12 D-3~C18 B-2~C12 ]4
fx:    x . . . . . . . . . . . . . . . | $bar | $bar | $bar

# ---------------------------------------------------------------------------
# Orders 2 and 3: the hook. The lead plays A C E A G E in 3-3-2 over the
# chords, echoed a dotted eighth later on the right; stabs answer on rows 6
# and 14 of every bar. Played twice.
pattern 2:
kick:  $four
snare: $back | $back | $back | $backfill
bass:  $rolls
hats:  $hats16
lead:  A-2 . . C-3 . . E-3 . A-3 . . G-3 . . E-3 .
       F-3 . . E-3 . . C-3 . A-2 . . C-3 . . E-3 .
       G-3 . . E-3 . . C-3 . G-2 . . C-3 . . E-3 .
       D-3 . . B-2 . . G-2 . D-3 . . . . E-3 ~442 ~442
pad:   v22 $chords
arp:   echo lead 3 12
fx:    x . . . . . A-2@stab~C20 . . . . . . . A-2~C1C . | . . . . . . F-2@stabmaj~C20 . . . . . . . F-2~C1C .
       . . . . . . C-3@stabmaj~C20 . . . . . . . C-3~C1C . | . . . . . . G-2@stabmaj~C20 . . . . . . . G-2~C1C .

# ---------------------------------------------------------------------------
# Order 4: breakdown under the reveal. No kick: F - G - Em - Am on the pad
# and a sustained bass, the choir singing C B E C, bells on rows 4, 7 and 12,
# soft eighth plucks on the beat; the last bar builds with hats, a snare
# roll and the riser.
pattern 3:
kick:  $bar | $bar | $bar | x~C20 . . . x~C28 . . x~C20 x~C30 . x~C30 . x~C38 x~C38 x~C40 x~C40
snare: $bar | $bar | $bar | $sroll
bass:  F-1~C1C . . . . . . . . . . . . . . . | G-1~C1C . . . . . . . . . . . . . . .
       E-2~C1C . . . . . . . . . . . . . . . | A-1~C20 . . . . . . . . . . . . . . .
hats:  $bar | $bar | [ . . x~C0C . ]4 | [ x~C0C x~C08 x~C14 x~C08 ]4
lead:  C-3@choir~C20 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 A-2 . ~442 ~442
       B-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 D-3 . ~442 ~442
       E-3 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 B-2 . ~442 ~442
       C-3 . ~442 ~442 ~442 ~442 ~442 ~442 B-2 . ~442 ~442 A-2 . ~442 ~442
pad:   F-1@padmaj~C20 . . . . . . . . . . . . . . . | G-1@padmaj~C20 . . . . . . . . . . . . . . .
       E-2@pad~C20 . . . . . . . . . . . . . . . | A-1@pad~C20 . . . . . . . . . . . . . . .
arp:   [ F-2~C14 . C-3~C0C . ]4 | [ G-2~C14 . D-3~C0C . ]4 | [ E-2~C14 . B-2~C0C . ]4 | [ A-2~C14 . E-3~C0C . ]4
fx:    . . . . C-2@bell~C24 . . A-1~C1C . . . . F-1~C20 . . . | . . . . D-2~C24 . . B-1~C1C . . . . G-1~C20 . . .
       . . . . E-2~C24 . . B-1~C1C . . . . G-1~C20 . . . | $rise

# ---------------------------------------------------------------------------
# Order 5: the lift. Dm - Em - F - G rising; the emblem is stamped on every
# beat, so a chord stab lands on every beat and on rows 6 and 14; driving
# octave bass; the lead climbs through each chord in 3-3-2.
pattern 4:
kick:  $four
snare: $back | $back | $back | $backfill
bass:  [ D-2~EC5 . D-3~EC5 . D-2~EC5 . D-3~EC5 D-2~EC5 . . D-3~EC5 . D-2~EC5 . D-3~EC5 . ]1
       [ E-2~EC5 . E-3~EC5 . E-2~EC5 . E-3~EC5 E-2~EC5 . . E-3~EC5 . E-2~EC5 . E-3~EC5 . ]1
       [ F-1~EC5 . F-2~EC5 . F-1~EC5 . F-2~EC5 F-1~EC5 . . F-2~EC5 . F-1~EC5 . F-2~EC5 . ]1
       [ G-1~EC5 . G-2~EC5 . G-1~EC5 . G-2~EC5 G-1~EC5 . . G-2~EC5 . G-1~EC5 . G-2~EC5 . ]1
hats:  $hats16
lead:  D-3~C2A . . F-3 . . A-3 . ~442 ~442 ~442 ~442 G-3 . E-3 .
       E-3 . . G-3 . . B-3 . ~442 ~442 ~442 ~442 A-3 . G-3 .
       A-2 . . C-3 . . F-3 . ~442 ~442 ~442 ~442 E-3 . F-3 .
       G-3 . . D-3 . . B-2 . D-3 . . G-3 . . A-3 ~442
pad:   D-2@pad~C1C . . . . . . . . . . . . . . . | E-2@pad~C1C . . . . . . . . . . . . . . .
       F-1@padmaj~C1C . . . . . . . . . . . . . . . | G-1@padmaj~C1C . . . . . . . . . . . . . . .
arp:   echo lead 3 10
fx:    x . . . D-3@stab~C1C . D-3~C18 . D-3~C1C . . . D-3~C1C . D-3~C18 .
       E-3~C24 . . . E-3~C1C . E-3~C18 . E-3~C1C . . . E-3~C1C . E-3~C18 .
       F-3@stabmaj~C24 . . . F-3~C1C . F-3~C18 . F-3~C1C . . . F-3~C1C . F-3~C18 .
       G-3~C24 . . . G-3~C1C . G-3~C18 . G-3~C1C . . . G-3~C1C . G-3~C1C G-3~C24

# ---------------------------------------------------------------------------
# Order 6: the bridge. Am - G - F - E, half time: kick on 0, 6, 10, 14, the
# clap on 8, toms falling on rows 4, 7 and 12; the lead sings over it on the
# same rows; the last bar rolls and rises into the climax.
pattern 5:
kick:  x . . . . . x . . . x . . . x~C28 . | x . . . . . x . . . x . . . x~C28 .
       x . . . . . x . . . x . . . x~C28 . | x . . . . . x . . . x . . . x x~C30
snare: [ . . . . . . . . x@clap . . . . . . . ]3 | $sroll
bass:  v18 A-1 . . . . . A-2 A-1 . . . . . . A-2 . | G-1 . . . . . G-2 G-1 . . . . . . G-2 .
       F-1 . . . . . F-2 F-1 . . . . . . F-2 . | E-2 . . . . . E-1 E-2 . . . . . . E-1 .
hats:  [ . . . . G-2@tom~C18 . . E-2~C14 . . . . C-2~C18 . . . ]3
       . . . . G-2~C18 . . E-2~C18 . . C-2~C1C . C-2~C1C . C-2~C20 C-2~C24
lead:  C-3~C2A . ~442 ~442 ~442 ~442 B-2 C-3 ~442 ~442 ~442 ~442 E-3 . ~442 ~442
       D-3 . ~442 ~442 ~442 ~442 C-3 B-2 ~442 ~442 ~442 ~442 D-3 . ~442 ~442
       C-3 . ~442 ~442 ~442 ~442 A-2 C-3 ~442 ~442 ~442 ~442 F-3 . ~442 ~442
       E-3 . ~442 ~442 ~442 ~442 D-3 E-3 ~442 ~442 ~442 ~442 B-2 . G#2 .
pad:   A-1@pad~C1A . . . . . . . . . . . . . . . | G-1@padmaj~C1A . . . . . . . . . . . . . . .
       F-1@padmaj~C1A . . . . . . . . . . . . . . . | E-2@padmaj~C1A . . . . . . . . . . . . . . .
arp:   echo lead 3 12
fx:    x . . . . . . . . . . . . . . . | $bar | $bar | $rise

# ---------------------------------------------------------------------------
# Orders 7 and 8: the climax. Everything: a boom, the pads at once, the long
# lead melody E D E A / A G F E / E D C D E / D C B with vibrato, the hook
# underneath on the pluck an octave down, stabs on rows 6 and 14, a crash on
# every bar. Played twice.
pattern 6:
kick:  $four
snare: x@boom~C24 . . . x@clap . . x@snare~C16 . . . . x@clap . . . | $back | $back | $backfill
bass:  $rolls
hats:  $hats16
lead:  v3C $theme
pad:   $chordsnow
arp:   v2C A-1 . . C-2 . . E-2 . A-2 . . G-2 . . E-2 .
       F-2 . . E-2 . . C-2 . A-1 . . C-2 . . E-2 .
       G-2 . . E-2 . . C-2 . G-1 . . C-2 . . E-2 .
       D-2 . . B-1 . . G-1 . D-2 . . . . E-2 . .
fx:    x . . . . . A-2@stab~C24 . . . . . . . A-2~C20 . | x@crash~C18 . . . . . F-2@stabmaj~C24 . . . . . . . F-2~C20 .
       x@crash~C18 . . . . . C-3@stabmaj~C24 . . . . . . . C-3~C20 . | x@crash~C18 . . . . . G-2@stabmaj~C24 . . . . . . . G-2~C20 .

# ---------------------------------------------------------------------------
# Order 9: new energy for the second tunnel. Dm - F - Am - G over a
# sixteenth acid bass (root, fifth and octave only), a kick pushed onto row
# 7, a syncopated lead riff, a fast arpeggio of each chord on the right,
# stabs on 6 and 14, riser at the end.
pattern 7:
kick:  x . . . x . . x~C30 x . . . x . . . | $four | x . . . x . . x~C30 x . . . x . . . | $four
snare: $back | $back | $back | $backfill
bass:  @acid v34 D-2 D-2~C18 D-3 D-2~C18 D-2 D-2~C18 D-3 A-2 D-2 D-2~C18 D-3 D-2~C18 A-2 D-2~C18 D-3 A-2
       F-2 F-2~C18 F-3 F-2~C18 F-2 F-2~C18 F-3 C-3 F-2 F-2~C18 F-3 F-2~C18 C-3 F-2~C18 F-3 C-3
       A-1 A-1~C18 A-2 A-1~C18 A-1 A-1~C18 A-2 E-2 A-1 A-1~C18 A-2 A-1~C18 E-2 A-1~C18 A-2 E-2
       G-1 G-1~C18 G-2 G-1~C18 G-1 G-1~C18 G-2 D-2 G-1 G-1~C18 G-2 G-1~C18 D-2 G-1~C18 G-2 D-2
hats:  $hats16
lead:  v30 D-3 . . D-3 . . F-3 . . . E-3 . D-3 . C-3 .
       A-2 . . A-2 . . C-3 . . . D-3 . C-3 . A-2 .
       E-3 . . E-3 . . G-3 . . . A-3 . G-3 . E-3 .
       D-3 . . D-3 . . B-2 . . . D-3 . G-3 . A-3~308 ~308
pad:   v26 D-2@pad . . . . . . . . . . . . . . . | F-1@padmaj . . . . . . . . . . . . . . .
       A-1@pad . . . . . . . . . . . . . . . | G-1@padmaj . . . . . . . . . . . . . . .
arp:   D-2@lead~C14 [ ~037 ]15 | F-2~C14 [ ~047 ]15 | A-2~C14 [ ~037 ]15 | G-2~C14 [ ~047 ]15
fx:    x . . . . . D-3@stab~C1C . . . . . . . D-3~C18 . | . . . . . . F-2@stabmaj~C1C . . . . . . . F-2~C18 .
       . . . . . . A-2@stab~C1C . . . . . . . A-2~C18 . | $rise

# ---------------------------------------------------------------------------
# Order 10: the last peak under the greetings. The climax melody again with a
# second lead a third below on the right, crash and stab on every bar.
pattern 8:
kick:  $four
snare: $backfill | $back | $backfill | x@clap . x@snare~C18 . x@clap . x@snare~C18 x~C20 x@clap . x@snare~C20 x~C28 x@clap x@snare~C28 x~C30 x~C38
bass:  $rolls
hats:  $hats16
lead:  v3C $theme
pad:   $chordsnow
arp:   @lead v26 C-3 . ~442 ~442 ~442 ~442 B-2 . C-3 . ~442 ~442 E-3 . ~442 ~442
       F-3 . ~442 ~442 ~442 ~442 E-3 . C-3 . ~442 ~442 C-3 . ~442 ~442
       C-3 . ~442 ~442 ~442 ~442 B-2 . G-2 . ~442 ~442 B-2 . C-3 .
       B-2 . ~442 ~442 ~442 ~442 A-2 . G-2 . ~442 ~442 ~442 ~442 ~442 ~442
fx:    x . . . . . A-2@stab~C20 . . . . . . . A-2~C1C . | x@crash~C1C . . . . . F-2@stabmaj~C20 . . . . . . . F-2~C1C .
       x@crash . . . . . C-3@stabmaj~C20 . . . . . . . C-3~C1C . | x@crash~C1C . . . . . G-2@stabmaj~C20 . . . . . . . G-2~C24 .

# ---------------------------------------------------------------------------
# Order 11: the finale. F - G - Em - Am, the beat down to a soft heartbeat;
# the bell recalls the climax melody (A G F E), echoed to the right, over
# the choir and the pads.
pattern 9:
kick:  [ x~C24 . . . ]16
snare: echo lead 3 18
bass:  F-1~C20 . . . . . . . . . . . . . . . | G-1~C20 . . . . . . . . . . . . . . .
       E-2~C20 . . . . . . . . . . . . . . . | A-1~C20 . . . . . . . . . . . . . . .
hats:  [ . . x~C0C . ]16
lead:  A-2@bell~C30 . . . . . G-2 . F-2 . . . E-2 . . .
       D-2 . . . . . E-2 . D-2 . . . B-1 . . .
       E-2 . . . . . D-2 . B-1 . . . G-1 . . .
       A-1 . . . . . . . C-2 . . . E-2 . . .
pad:   F-1@padmaj~C24 . . . . . . . . . . . . . . . | G-1@padmaj~C24 . . . . . . . . . . . . . . .
       E-2@pad~C24 . . . . . . . . . . . . . . . | A-1@pad~C24 . . . . . . . . . . . . . . .
arp:   A-2@choir~C18 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
       B-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
       G-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
       A-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
fx:    x@boom~C28 . . . . . . . . . . . . . . . | $bar | $bar | $bar

# ---------------------------------------------------------------------------
# Order 12: the end. F - G, then A major: the last chord lands on row 32 with
# a boom and everything fades out by row 63.
pattern 10:
kick:  [ x~C24 . . . ]8 | x~C28 . . . . . . . . . . . . . . . | $bar
snare: echo lead 3 18
bass:  F-1~C20 . . . . . . . . . . . . . . . | G-1~C20 . . . . . . . . . . . . . . .
       A-1~C24 . . . . . . . [ ~EB2 ]8 | [ ~EB2 ]16
hats:  [ . . x~C0C . ]8 | $bar | $bar
lead:  C-2@bell~C30 . . . . . A-1 . C-2 . . . F-2 . . .
       D-2 . . . . . B-1 . D-2 . . . G-2 . . .
       E-2 . . . . . C#2 . . . . . A-1 . . . | $bar
pad:   F-1@padmaj~C24 . . . . . . . . . . . . . . . | G-1@padmaj~C28 . . . . . . . . . . . . . . .
       A-1@padmaj~C30 . . . . . . . [ ~EB2 ]8 | [ ~EB2 ]16
arp:   A-2@choir~C18 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
       B-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
       C#3~C18 . ~442 ~442 ~442 ~442 ~442 ~442 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1
       [ ~EB1 ]16
fx:    $bar | $bar | x@boom~C28 . . . . . . . . . . . . . . . | $bar
)SCORE";

}  // namespace tune
