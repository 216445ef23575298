// The score of the show's tune, in the notation compile_score reads.
// Edit the music here; instruments are made in instruments.cpp.
#include "score.h"

namespace tune {

// The order headings give playing positions, not pattern numbers: order 3 is pattern 12, order 8
// is pattern 13 and the silent order 13 is pattern 11. compile_score needs every number from 0 to
// 13 present, so dropping a pattern means renumbering. Row 0 of pattern 0 spreads its set-up over
// four lanes because a module cell holds one effect: ~F85 is tempo 0x85 = 133 BPM, ~F06 is speed
// 6, and ~E88 centres kick and bass. A lane shorter than 64 rows repeats, so pattern 7's single
// 16-row $hats plays four times, and a lane that loses a row drifts against the others.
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
#   LANE: echo OTHER ROWS VOL      OTHER's notes, ROWS later, at volume VOL;
#                                   the lane is silenced on row 0
#   LANE: echo OTHER ROWS VOL bars  the same, silenced on every bar line
#                                   that starts no echoed note
#
# Tokens
#   .            nothing          |       bar line (ignored)
#   C-2 C#2      a note           x       the instrument's own note
#   @name        switch instrument (alone, or after a note: A-1@bass)
#   vNN          alone: volume NN (hex) for the lane's later notes that
#                carry no effect of their own
#   ~XYZ         effect XYZ in hex after a note or alone: ~C20 volume,
#                ~A0y/~Ax0 volume slide, ~4xy vibrato, ~3xx portamento,
#                ~1xx/~2xx slide, ~0xy arpeggio, ~ECx cut, ~EBx fine down,
#                ~E9x retrigger, ~E8x pan
#   x^ C-3^      the note without its sample number: the channel keeps its
#                volume (a retrigger row's note)
#   =            volume 0
#   $NAME $NAME+3 $NAME-2   a phrase, transposed by semitones
#   [ tokens ]4  the tokens four times
#
# Pitch of C-2 for each instrument: bass, acid C2; lead, pluck, choir, bell
# C4 (so A-2 is A 440); pad, padmaj root C3 (minor and major chords); stab,
# stabmaj root C4 at C-3. Drums sound right at x.
#
# Channel stereo: snare R, lead L, pad L, arp R, fx R, hats L; the kick and
# bass lanes are panned to the centre (E88) on the first row and stay there,
# so the low end sits in the middle. Echoes go to the other side: the lead's
# on arp or fx, the arp's on lead.
#
# Accents: the pictures hit rows 0, 4 and 6 of every eight and 4, 7 and 12 of
# every sixteen, so the drums and stabs strike hard there and the rows
# between stay soft. Where a bar is light, what rings is cut just before
# those rows (the gated pad, the bass's shorter note on row 7) so the row
# still starts afresh.

channels: kick=kick snare=clap bass=bass lead=lead pad=pad arp=pluck fx=crash hats=hat

phrase four:      x . . . x . . . x . . . x . . .
phrase fourpush:  x . . . x . . . x . . x~C18 x . . .
phrase fourlift:  x . . . x . . . x . . . x . x~C1C .
# A soft kick on the beats and soft hats with claps on rows 6 and 14 for the
# bars the full beat leaves, so the rows the pictures hit still strike.
phrase fourlight: x~C0C . . . x~C0C . . . x~C0C . . . x~C0C . . .
# The clap on the right, with an open hat on the downbeats that it chokes and
# a closed one on row 7; the snare on row 7 is on the hats lane, on the left.
phrase back:      x@openhat~C14 . . . x@clap . . x@hat~C22 x@openhat~C20 . . . x@clap . . .
phrase backghost: x@openhat~C14 . . . x@clap . . x@hat~C22 x@openhat~C20 . x@snare~C0C . x@clap . . x@snare~C0C
phrase fill:      x@openhat~C14 . . . x@clap . . x@hat~C22 x@openhat~C20 . . . x@clap . x@snare~C18 x~C20
phrase fillroll:  x@openhat~C14 . . . x@clap . . x@hat~C22 x@openhat~C20 . x~C14 x~C18 x@clap x@snare~C1C x~C20 x~C24
phrase hats:      x@hat~C1A . . . x~C20 . x@openhat~C20 x@snare~EC4 x@hat~C1A . . . x~C20 . x@openhat~C26 .
phrase hatspush:  x@hat~C1A . . . x~C20 . x@openhat~C20 x@snare~EC4 x@hat~C1A . . . x~C20 . x@openhat~C26 x@hat~C08
phrase hatslight: x@hat~C0C . . . x~C10 . x@clap~C20 x@snare~C1C x@hat~C0C . . . x~C10 . x@clap~C20 .
phrase hatsopen:  x@hat~C1A . . . x~C1E . x@openhat~C1E x@snare~EC4 x@hat~C1A . . . x~C1E . x@openhat~C24 x@hat~C0C
phrase pick:      A-2~C2A . E-3~C16 . C-3~C25 . E-3~C1E A-2~C18 A-2~C2A . E-3~C16 . C-3~C25 . E-3~C1E .
# The same figure over G major, with its B.
phrase pickmaj:   G-2~C2A . D-3~C16 . B-2~C25 . D-3~C1E G-2~C18 G-2~C2A . D-3~C16 . B-2~C25 . D-3~C1E .
# The hook: A C E A G E in 3-3-2 over Am - F - C - G, its second bar on the
# F chord's own notes.
phrase hook:      A-2 . . C-3 . . E-3 . A-3 . . G-3 . . E-3 .
                  F-3 . . C-3 . . A-2 . F-3 . . C-3 . . E-3 .
                  G-3 . . E-3 . . C-3 . G-2 . . C-3 . . E-3 .
                  D-3 . . B-2 . . G-2 . D-3 . . . . E-3 ~442 ~442
# Stabs answering the hook on rows 6, 8 and 14 of every bar.
phrase hookstabs3: x~C20 . . . . . A-2@stab~C18 . A-2~C1E . . . . . A-2~C1E . | . . . . . . F-2@stabmaj~C18 . F-2~C1E . . . . . F-2~C1E .
                   . . . . . . C-3@stabmaj~C18 . C-3~C1E . . . . . C-3~C1E .
phrase hookstabs:  $hookstabs3 | . . . . . . G-2@stabmaj~C18 . G-2~C1E . . . . . G-2~C1E .
# A counter-line on the pluck, on rows 4, 7 and 12 between the hook's notes:
# the chord's fifth, third and root above it.
phrase counter:   = . . . E-3~C22 . . C-3~C1A . . . . A-3~C22 . . . | . . . . C-3~C22 . . A-2~C1A . . . . F-3~C22 . . .
                  . . . . G-3~C22 . . E-3~C1A . . . . C-3~C22 . . . | . . . . D-3~C22 . . B-2~C1A . . . . G-3~C22 . . .
phrase roll:      = . A-2~C18 . = . A-1~EC5 A-2~EC3 . . A-2~C18 . = . A-1~EC5 .
phrase rolls:     $roll | $roll-4 | $roll+3 | $roll-2
# The roll under a boom on its downbeat.
phrase boomroll:  x@boom~C24 . A-2@bass~C18 . = . A-1~EC5 A-2~EC3 . . A-2~C18 . = . A-1~EC5 .
# Driving octaves, for the last peak.
phrase drive:     A-1~EC4 . A-2~C0A . A-1~EC4 . A-2~EC3 A-1~EC4 . . A-2~C0A . A-1~EC4 . A-2~EC3 .
phrase chords3:   A-1@pad . . . . . . . . . . . . . . . | F-1@padmaj . . . . . . . . . . . . . . .
                  C-2@padmaj . . . . . . . . . . . . . . .
# The pad gated: struck on rows 0, 6, 8 and 14 and cut two ticks before
# each, so the chord enters afresh on the rows the pictures hit.
phrase gate:      A-1@pad . . . . ~EC4 A-1@pad ~EC4 A-1@pad . . . . ~EC4 A-1@pad ~EC4
phrase gatemaj:   F-1@padmaj . . . . ~EC4 F-1@padmaj ~EC4 F-1@padmaj . . . . ~EC4 F-1@padmaj ~EC4
phrase chords:    $chords3 | G-1@padmaj . . . . . . . . . . . . . . .
# The climax's stabs and crashes, a bar to each chord.
phrase stabsam:    x~C24 . . . . . A-2@stab~C24 . A-2~C26 . . . . . A-2~C26 .
phrase stabsf:     x@crash~C18 . . . . . F-2@stabmaj~C24 . F-2~C26 . . . . . F-2~C26 .
phrase stabsc:     x@crash~C18 . . . . . C-3@stabmaj~C24 . C-3~C26 . . . . . C-3~C26 .
phrase stabsg:     x@crash~C18 . . . . . G-2@stabmaj~C24 . G-2~C26 . . . . . G-2~C26 .
phrase crashonly:  x@crash~C18 . . . . . . . . . . . . . . .
# A riser: noise swept up with portamento while its volume climbs from nothing,
# silent on the last row so the downbeat after it lands in the clear.
phrase rise:      x@riser~C00 [ ~112 ~A10 ~112 ]4 ~112 ~A10 =
# A snare roll into the next section, crescendo, accented on the rows the
# pictures hit, a soft ruff on row 11 and its last hit on row 14, so the
# downbeat after it lands in the clear.
phrase sroll:     x@snare~C09 . x~C06 . x~C18 . x~C0E x~C15 x~C10 . x~C08 x^~E93 x~C1B . x~C20 .
phrase bar:       . . . . . . . . . . . . . . . .
# The climax melody, with vibrato on the held notes: three bars and an ending.
phrase theme3:    E-3 . ~441 ~441 ~441 ~441 D-3 . E-3 . ~441 ~441 A-3 . ~441 ~441
                  A-3 . ~441 ~441 ~441 ~441 G-3 . F-3 . ~441 ~441 E-3 . ~441 ~EC4
                  E-3 . ~441 ~441 ~441 ~441 D-3 . C-3 . ~441 ~441 D-3 . E-3 .
phrase theme:     $theme3 | D-3 . ~441 ~441 ~441 ~441 C-3 . B-2 . ~441 ~441 ~442 ~442 ~442 ~442
# The finale's chords and choir, played on both sides at once.
phrase finalechords: F-1@padmaj~C10 . . . . . . . . . . . . . . . | G-1@padmaj~C10 . . . . . . . . . . . . . . .
                     E-2@pad~C0A . . . . . . . . . . . . . . . | A-1@pad~C07 . . . . . . . . . . . . . . .
phrase finalechoir:  v07 A-2@choir~C07 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
                     B-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
                     G-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
                     A-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
phrase endchords:    F-1@padmaj~C10 . . . . . . . . . . . . . . . | G-1@padmaj~C12 . . . . . . . . . . . . . . .
                     A-1@padmaj~C14 . . . . . . . [ ~EB1 ]8 | [ ~EB1 ]12 = . . .
phrase endchoir:     v07 A-2@choir~C07 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
                     B-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442
                     C#3~C07 . ~442 ~442 ~442 ~442 ~442 ~442 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1 ~EB1
                     [ ~EB1 ]12 = . . .

# ---------------------------------------------------------------------------
# Order 0: intro over the star tunnel. A boom, a heartbeat under the credits, the pad
# swelling in, a three-note figure on rows 4, 7 and 12 (echoed across to the
# right) with a tick of the hat, a sub entering, then the riser and a snare
# roll on the left against the hats on the right. The tempo is set on the
# snare lane, the speed on the hats.
pattern 0:
kick:  x@boom~E88 . . . x@kick~C14 . . . [ x~C14 . . . ]2 | [ x~C18 . . . ]4 | [ x~C1A . . . ]4 | [ x~C1C . . . ]4
snare: ~F85 . . . . . . . . . . . . . . . | $bar | v07 E-2@choir~C07 . ~A10 ~A10 ~A10 ~442 ~442 ~442 ~442 ~442 ~442 ~442 D-2 . ~442 ~442
       @hat x~C14 x~C06 x~C0D x~C06 x~C20 x~C08 x~C10 x~C20 x~C1A x~C08 x~C14 x~C08 x~C26 x~C0A x~C1A x~C0D
bass:  ~E88 . . . . . . . . . . . . . . . | $bar | C-2~C20 . . . . . . . . . . . . . . . | G-1~C22 . . . . . . . . . . . . . . .
hats:  ~F06 . . . x~C0C . . x~C0C . . . . x~C0C . . . | . . . . x~C10 . . x~C10 . . . . x~C10 . . .
       . . x~C06 . x~C12 . x~C06 x~C12 . . x~C06 . x~C12 . x~C06 .
       x@snare~C07 . x~C05 . x~C0E . x~C07 x~C10 x~C09 . x~C0B x~C09 x~C14 x^~E93 x~C10 x^~E92
arp:   echo lead 3 14
pad:   A-1@pad~C02 ~A10 ~A10 ~A10 . . . . . . . . . . . . | F-1@padmaj~C04 ~A10 ~A10 ~A10 . . . . . . . . . . . .
       C-2@padmaj~C08 ~A10 ~A10 . . . . . . . . . . . . . | G-1@padmaj~C0C ~A10 . . . . . . . . . . . . . .
lead:  @pluck . . . . E-3~C2C . . C-3~C28 . . . . A-2~C28 . . .
       . . . . F-3~C30 . . C-3~C2C . . . . A-2~C2C . . .
       . . . . G-3~C34 . . E-3~C30 . . . . C-3~C30 . . .
       . . . . G-3~C34 . . D-3~C30 . . . . B-2~C30 . . .
fx:    $bar | $bar | $bar | $rise

# ---------------------------------------------------------------------------
# Order 1: the main groove. Four on the floor, clap on two and four with a
# snare on row 7, the rolling offbeat bass, plucked eighths and a slow lead
# line E - F - E - D over Am - Dm - Am - G; in the last bar the bass drops
# out and the kick and hats fall to a tick under the fill.
pattern 1:
kick:  v20 $four | $four | $four | x . . . x~C0C . . . x~C0C . . . x~C0C . x~C14 .
snare: $back | $back | $backghost | $fill
bass:  $roll | $roll+5 | $roll | = . . . . . . . . . . . . . . .
hats:  $hats | $hats | $hats | $hatslight
lead:  E-3~C18 . . . . . . . ~441 ~441 ~441 ~441 ~442 ~442 ~442 ~442
       F-3~C18 . . . . . . . ~441 ~441 ~441 ~441 ~442 ~442 ~442 ~442
       E-3~C18 . . . . . . . ~441 ~441 ~441 ~441 ~442 ~442 ~442 ~442
       D-3~C18 . . . . . . . ~441 ~441 ~441 ~441 E-3~C14 . D-3~C14 .
pad:   v0E A-1@pad . . . . . . . . . . . . . . . | D-2@pad . . . . . . . . . . . . . . .
       A-1@pad . . . . . . . . . . . . . . . | G-1@padmaj~C08 . . . . . . . . . . . . . . .
arp:   $pick | $pick+5 | $pick | $pickmaj
fx:    x~C14 . . . . . . . . . . . . . . . | $bar | $bar | $bar

# ---------------------------------------------------------------------------
# Order 2: the hook. The lead plays it over the hats, the stabs, the gated
# pad and a soft kick, the full kick and the bass coming in on the third bar,
# echoed a dotted eighth later on the right, well under the line; stabs
# answer on rows 6, 8 and 14 of every bar.
pattern 2:
kick:  $fourlight | $fourlight | v20 $four | $fourlift
snare: $back | $backghost | $back | $fillroll
bass:  $bar | $bar | $roll+3 | $roll-2
hats:  $hats | $hats | $hats | $hatspush
lead:  v1E $hook
pad:   v10 $gate | $gatemaj | $gatemaj+7 | $gatemaj+2
arp:   echo lead 3 0E
fx:    $hookstabs

# ---------------------------------------------------------------------------
# Order 3: the hook again, now over the full kick with a pushed bar, ghost
# snares and open hats, and the pluck's counter-line on the right in place
# of the echo; after the last bar's downbeat the bass and stabs stop, the
# pad softens to a gate and the kick and hats fall to a tick.
pattern 12:
kick:  v20 $four | $fourpush | $four | x . . . x~C0C . . . x~C0C . . . x~C0C . . .
snare: $backghost | $back | $backghost | $back
bass:  $roll | $roll-4 | $roll+3 | G-1~C14 . . . . . . ~EC2 . . . . . . . .
hats:  $hatsopen | $hats | $hatsopen | $hatslight
lead:  v1E $hook
pad:   v10 $chords3 | v08 $gatemaj+2
arp:   @pluck $counter
fx:    $hookstabs3 | G-2@stabmaj~C18 . . . . . . . . . . . . . . .

# ---------------------------------------------------------------------------
# Order 4: breakdown under the reveal. No kick: F - G - Em - Am breathing on
# the pad (left) over a low bass (centre), the choir singing C B E C on both
# sides, bells on rows 4, 7 and 12 over a ticking hat (left), soft eighth
# plucks (right); the last bar builds with hats and a snare roll on the
# right and the riser on the left.
pattern 3:
kick:  . . . . C-3@bell~C20 . . A-2~C1C . . . . F-2~C18 . . . | . . . . D-3~C20 . . B-2~C1C . . . . G-2~C18 . . .
       . . . . E-3~C20 . . B-2~C1C . . . . G-2~C18 . . . | x@kick~C14 . . . x~C18 . . x~C14 x~C1C . x~C18 . x~C20 . x~C24 x~C20
snare: v09 C-3@choir~C09 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 A-2 . ~442 ~442
       B-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 D-3 . ~442 ~442
       E-3 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 B-2 . ~442 ~442 | $sroll
bass:  @bass F-1~C0C . . . . . . . . . . . . . . . | G-1~C0C . . . . . . . . . . . . . . .
       E-2~C0C . . . . . . . . . . . . . . . | A-1~C0D . . . . . . . . . . . . . . .
hats:  [ . . . . x~C0A . . x~C0A . . . . x~C0A . . . ]2
       . . x~C06 . x~C0E . x~C06 x~C0E . . x~C06 . x~C0E . x~C06 .
       $rise
lead:  v09 C-3@choir~C09 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 A-2 . ~442 ~442
       B-2 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 D-3 . ~442 ~442
       E-3 . ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 ~442 B-2 . ~442 ~442
       C-3 . ~442 ~442 ~442 ~442 ~442 ~442 B-2 . ~442 ~442 A-2 . ~442 ~442
pad:   F-1@padmaj~C04 ~A10 ~A10 ~A10 . . . . . . . . . . . . | G-1@padmaj~C04 ~A10 ~A10 ~A10 . . . . . . . . . . . .
       E-2@pad~C04 ~A10 ~A10 ~A10 . . . . . . . . . . . . | A-1@pad~C06 ~A10 ~A10 ~A10 . . . . . . . . . . . .
arp:   [ F-2~C10 . C-3~C09 . ]4 | [ G-2~C10 . D-3~C09 . ]4 | [ E-2~C10 . B-2~C09 . ]4 | [ A-2~C10 . E-3~C09 . ]4
fx:    $bar | $bar | $bar | x@hat~C0A x~C05 x~C0C x~C05 x~C12 x~C06 x~C0C x~C12 x~C0E x~C06 x~C10 x~C08 x~C16 x~C0A x~C12 x~C0C

# ---------------------------------------------------------------------------
# Order 5: the lift. Dm - Em - F - G rising; the emblem is stamped on every
# beat, so a chord stab lands on every beat and on rows 6 and 14, louder bar
# by bar, and the kick and hats grow from a tick in the first bar (after its
# downbeat, over a gated pad); driving octave bass, eighth hats; the lead
# climbs through each chord in 3-3-2.
pattern 4:
kick:  x~C18 . . . x~C0C . . . x~C0C . . . x~C0C . . . | v20 $four | v2C $four | v34 $fourlift
snare: $back | $backghost | $back | $fillroll
bass:  [ D-2~EC5 . D-3~C0C . D-2~EC5 . D-3~EC5 D-2~EC3 . . D-3~C0C . D-2~EC5 . D-3~EC5 . ]1
       [ E-2~EC5 . E-3~C0C . E-2~EC5 . E-3~EC5 E-2~EC3 . . E-3~C0C . E-2~EC5 . E-3~EC5 . ]1
       [ F-1~EC5 . F-2~C0C . F-1~EC5 . F-2~EC5 F-1~EC3 . . F-2~C0C . F-1~EC5 . F-2~EC5 . ]1
       [ G-1~EC5 . G-2~C0C . G-1~EC5 . G-2~EC5 G-1~EC3 . . G-2~C0C . G-1~EC5 . G-2~EC5 . ]1
hats:  $hatslight | $hatsopen | $hatsopen | $hatsopen
lead:  v12 D-3 . . F-3 . . A-3 . ~442 ~442 ~442 ~442 G-3 . E-3 .
       v1C E-3 . . G-3 . . B-3 . ~442 ~442 ~442 ~442 A-3 . G-3 .
       A-2 . . C-3 . . F-3 . ~442 ~442 ~442 ~442 A-3 . F-3 .
       G-3 . . D-3 . . B-2 . D-3 . . G-3 . . A-3 ~442
pad:   v14 $gate+5 | E-2@pad . . . . . . . . . . . . . . .
       F-1@padmaj . . . . . . . . . . . . . . . | G-1@padmaj . . . . . . . . . . . . . . .
arp:   echo lead 3 14
fx:    x~C1A . . . D-3@stab~C10 . D-3~C12 . D-3~C10 . . . D-3~C10 . D-3~C12 .
       E-3~C16 . . . E-3~C14 . E-3~C16 . E-3~C14 . . . E-3~C14 . E-3~C16 .
       F-3@stabmaj~C1C . . . F-3~C18 . F-3~C1A . F-3~C18 . . . F-3~C18 . F-3~C1A .
       G-3~C22 . . . G-3~C1E . G-3~C20 . G-3~C1E . . . G-3~C1E . G-3~C20 G-3~C24

# ---------------------------------------------------------------------------
# Order 6: the bridge. Am - G - F - E, half time: kick on 0, 6 and 14, the
# clap on 8 on both sides after a snare, toms falling on rows 4, 7 and 12 with
# an open hat over those on 4 and 12; the lead sings over it on the same rows,
# its echo stopping at each bar line; kick and bass soft for two bars, then
# full; in the last bar the kick falls back and the pad softens to a gate
# under the roll and the riser into the climax.
pattern 5:
kick:  v20 [ x@kick . . . . . x . x@clap~C20 . . . . . x@kick~C1C . ]2 | v30 x@kick . . . . . x . x@clap~C2C . . . . . x@kick~C28 .
       . . . . . . x~C10 . x@clap~C20 . . . . . x@kick~C20 .
snare: [ . . . . x@openhat~C1C . . x@snare~EC4 x@clap~C14 . . . x@openhat~C1C . . . ]3 | $sroll
bass:  v10 A-1 . . . . . A-2 A-1 . . . . . . A-2 . | G-1 . . . . . G-2 G-1 . . . . . . G-2 .
       v1C F-1 . . . . . F-2 F-1 . . . . . . F-2 . | E-2 . . . . . E-1 E-2 . . . . . . E-1 .
hats:  [ . . . . G-2@tom~C24 . . E-2~C24 . . . . C-2~C24 . . . ]2 . . . . G-2@tom~C34 . . E-2~C34 . . . . C-2~C34 . . .
       . . . . G-2~C1C . . E-2~C1C . . C-2~C10 . C-2~C14 . C-2~C12 C-2~C18
lead:  v1C C-3 . ~442 ~442 ~442 ~442 B-2 C-3 ~442 ~442 ~442 ~442 E-3 . ~442 ~442
       D-3 . ~442 ~442 ~442 ~442 C-3 B-2 ~442 ~442 ~442 ~442 D-3 . ~442 ~442
       C-3 . ~442 ~442 ~442 ~442 A-2 C-3 ~442 ~442 ~442 ~442 F-3 . ~442 ~442
       E-3 . ~442 ~442 ~442 ~442 D-3 E-3 ~442 ~442 ~442 ~442 B-2 . G#2 .
pad:   v10 A-1@pad . . . . . . . . . . . . . . . | G-1@padmaj . . . . . . . . . . . . . . .
       F-1@padmaj . . . . . . . . . . . . . . . | v08 $gatemaj+11
arp:   echo lead 3 0C bars
fx:    x~C10 . . . . . . . . . . . . . . . | $bar | $bar | $rise

# ---------------------------------------------------------------------------
# Order 7: the climax. Everything: a boom, the pads at once, the long lead
# melody E D E A / A G F E / E D C D E / D C B with vibrato, the hook
# underneath on the pluck an octave down, stabs on rows 6, 8 and 14, a crash
# on every bar, the boom on the bass; for the last bar the bass and stabs
# stop, the pad is gated and the kick and hats fall to a tick under a snare
# roll.
pattern 6:
kick:  v2A $four | $four | $four | $fourlight
snare: $back | $back | $backghost | $sroll
bass:  $boomroll | $roll-4 | $roll+3 | = . . . . . . . . . . . . . . .
hats:  $hatspush | $hatspush | $hatspush | $hatslight
lead:  v34 $theme
pad:   v24 $chords3 | $gatemaj+2
arp:   v2B $hook-12
fx:    $stabsam | $stabsf | $stabsc | $crashonly

# ---------------------------------------------------------------------------
# Order 8: the climax again, the pluck's counter-line over the melody in
# place of the hook, ghost snares and open hats; the bass and stabs leave
# the third bar, the pad softens to a gate and the kick falls to a tick there, all
# back for the push into the next section.
pattern 13:
kick:  v2A $four | $four | $fourlight | $fourlift
snare: $back | $backghost | $back | $fillroll
bass:  $boomroll | $roll-4 | = . . . . . . . . . . . . . . . | $roll-2
hats:  $hatsopen | $hatsopen | $hatslight | $hatsopen
lead:  v34 $theme
pad:   v24 A-1@pad . . . . . . . . . . . . . . . | F-1@padmaj . . . . . . . . . . . . . . .
       v0C $gatemaj+7 | v24 G-1@padmaj . . . . . . . . . . . . . . .
arp:   @pluck $counter
fx:    $stabsam | $stabsf | $crashonly | $stabsg

# ---------------------------------------------------------------------------
# Order 9: new energy for the second tunnel. Dm - F - Am - G over a
# sixteenth acid bass (root, fifth and octave only, accented with the drums),
# a kick on the downbeat, the full kick coming in on the second bar and pushed onto row 7 in the
# third, a syncopated lead riff, a fast arpeggio of each
# chord on the right, stabs on 6 and 14, riser at the end.
pattern 7:
kick:  x~C18 . . . . . . . . . . . . . . . | v30 $four | x . . . x . . x~C14 x . . . x . . . | $fourlift
snare: $back | $back | $backghost | $fill
bass:  @acid v30 D-2 D-2~C10 D-3~C1C D-2~C10 D-2 D-2~C10 D-3 A-2 D-2 D-2~C10 D-3~C1C D-2~C10 A-2 D-2~C10 D-3 A-2~C1C
       F-2 F-2~C10 F-3~C1C F-2~C10 F-2 F-2~C10 F-3 C-3 F-2 F-2~C10 F-3~C1C F-2~C10 C-3 F-2~C10 F-3 C-3~C1C
       A-1 A-1~C10 A-2~C1C A-1~C10 A-1 A-1~C10 A-2 E-2 A-1 A-1~C10 A-2~C1C A-1~C10 E-2 A-1~C10 A-2 E-2~C1C
       G-1 G-1~C10 G-2~C1C G-1~C10 G-1 G-1~C10 G-2 D-2 G-1 G-1~C10 G-2~C1C G-1~C10 D-2 G-1~C10 G-2 D-2~C1C
hats:  $hats
lead:  v20 D-3 . . D-3 . . F-3 . . . E-3 . D-3 . C-3 .
       A-2 . . A-2 . . C-3 . . . D-3 . C-3 . A-2 .
       E-3 . . E-3 . . G-3 . . . A-3 . G-3 . E-3 .
       D-3 . . D-3 . . B-2 . . . D-3 . G-3 . A-3~308 ~308
pad:   v14 D-2@pad . . . . . . . . . . . . . . . | F-1@padmaj . . . . . . . . . . . . . . .
       A-1@pad . . . . . . . . . . . . . . . | G-1@padmaj . . . . . . . . . . . . . . .
arp:   D-2@lead~C17 [ ~037 ]15 | F-2~C17 [ ~047 ]15 | A-2~C17 [ ~037 ]15 | G-2~C17 [ ~047 ]15
fx:    x~C20 . . . . . D-3@stab~C1C . . . . . . . D-3~C18 . | . . . . . . F-2@stabmaj~C1C . . . . . . . F-2~C18 .
       . . . . . . A-2@stab~C1C . . . . . . . A-2~C18 . | $rise

# ---------------------------------------------------------------------------
# Order 10: the last peak under the greetings. The climax melody a third time,
# now over Am - F - C - E with driving octaves in the bass, a second lead a
# third below on the right and a new ending that turns to E; crash and
# stabs on every bar; in the third bar the bass rests, the pads soften to a gate and
# the kick and hats fall to a tick, then all push into the finale.
pattern 8:
kick:  v30 $four | $fourlift | $fourlight | $fourlift
snare: $backghost | $back | $backghost | x@clap . x@snare~C14 . x@clap . x@snare~C18 x~C2C x@clap . x@snare~C14 x~C18 x@clap x@snare~C1C x~C20 x~C24
bass:  $drive | $drive-4 | = . . . . . . . . . . . . . . . | $drive-5
hats:  $hatspush | $hatspush | $hatslight | $hatspush
lead:  v26 $theme3 | D-3 . ~441 ~441 ~441 ~441 C-3 . B-2 . ~441 ~441 G#2 . B-2 .
pad:   v14 A-1@pad . . . . . . . . . . . . . . . | F-1@padmaj . . . . . . . . . . . . . . .
       v0A $gatemaj+7 | v14 E-2@padmaj . . . . . . . . . . . . . . .
arp:   @lead v1E C-3 . ~442 ~442 ~442 ~442 B-2 . C-3 . ~442 ~442 E-3 . ~442 ~442
       F-3 . ~442 ~442 ~442 ~442 E-3 . C-3 . ~442 ~442 C-3 . ~442 ~442
       C-3 . ~442 ~442 ~442 ~442 B-2 . G-2 . ~442 ~442 B-2 . C-3 .
       B-2 . ~442 ~442 ~442 ~442 A-2 . G#2 . ~442 ~442 E-2 . G#2 .
fx:    x~C24 . . . . . A-2@stab~C20 . A-2~C26 . . . . . A-2~C26 . | x@crash~C18 . . . . . F-2@stabmaj~C20 . F-2~C26 . . . . . F-2~C26 .
       x@crash~C18 . . . . . C-3@stabmaj~C20 . C-3~C26 . . . . . C-3~C26 . | x@crash~C18 . . . . . E-2@stabmaj~C20 . E-2~C26 . . . . . E-2~C26 .

# ---------------------------------------------------------------------------
# Order 11: the finale. F - G - Em - Am, the beat down to a soft heartbeat
# after a boom; the bell recalls the climax melody (A G F E), echoed to the
# right, over the choir and the pads. Pads and choir sound on both sides;
# the pads carry the roots.
pattern 9:
kick:  x@boom~C1C . . . x@kick~C16 . . . x~C16 . . . x~C16 . . . | [ x~C16 . . . ]8 | [ x~C0E . . . ]4
lead:  v1E A-3@bell~C1E . . . . . G-3 . F-3 . . . E-3 . . .
       D-3 . . . . . E-3 . D-3 . . . B-2 . . .
       E-3 . . . . . D-3 . B-2 . . . G-2 . . .
       A-2 . . . . . . . C-3 . . . E-3 . . .
pad:   $finalechords
bass:  $finalechords
arp:   $finalechoir
hats:  $finalechoir
fx:    echo lead 3 14

# ---------------------------------------------------------------------------
# Order 12: the end. F - G, then A major: the last chord lands on row 32 with
# a boom and everything fades out by row 63.
pattern 10:
kick:  [ x~C16 . . . ]8 | x@boom~C1C . . . . . . . . . . . . . . . | $bar
lead:  v1E C-3@bell~C1E . . . . . A-2 . C-3 . . . F-3 . . .
       D-3 . . . . . B-2 . D-3 . . . G-3 . . .
       E-3 . . . . . C#3 . . . . . A-2 . . . | $bar
pad:   $endchords
bass:  $endchords
arp:   $endchoir
hats:  $endchoir
fx:    echo lead 3 14

# ---------------------------------------------------------------------------
# Order 13: silence. The show stops the music just after this order begins;
# a player that goes on plays nothing more after the last chord.
pattern 11:
)SCORE";

}  // namespace tune
