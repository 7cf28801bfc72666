// The player driven through scripted timelines: input at given moments, the frame shown by each turn.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "scripted_platform.h"

namespace quillomat::testing {
namespace {

// One row of the test table. The script is handed to the platform, and the frame list is used
// twice: its length sets how many turns the platform is given, its contents are what those turns
// must show. Adding an entry to the list therefore also makes the run one turn longer.
struct Timeline {
  const char* name;
  // An entry at after_turn(n) is handled in the wait that follows turn n, so its first effect is
  // in frames[n], the frame of turn n + 1. With "+" at after_turn(5) and {1, 2, 3, 4, 5, 7, 8, 9},
  // the double step from 5 to 7 is the sixth entry.
  std::vector<Scheduled> script;
  std::vector<int> frames;  // expected frame of turn 1, 2, ...
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter, which
// would otherwise appear as raw bytes. The suites here give no name generator, so the tests are
// numbered and a timeline's name can be free text with spaces and punctuation.
void PrintTo(const Timeline& timeline, std::ostream* os) {
  *os << timeline.name;
}

// Drops the frame shown before the first turn, so that index 0 of the result is turn 1 and lines
// up with Timeline::frames. There must be at least one shown frame: with none, begin() + 1 would
// already lie past the end. The test asserts that before it calls this.
std::vector<int> frames_shown_by_turns(const ScriptedPlatform& platform) {
  return {platform.shown.begin() + 1, platform.shown.end()};
}

// Counts up from first. The second argument is how many frames, not the last one: iota_frames(38,
// 7) gives 38 to 44, after which the working cycle starts again at 27. Nothing wraps here, so a
// timeline that passes the end of a sequence joins two pieces with concat.
std::vector<int> iota_frames(int first, int count) {
  // The parentheses matter: they make count elements for iota to fill, while braces would make a
  // vector holding the single value count.
  std::vector<int> frames(count);
  std::iota(frames.begin(), frames.end(), first);
  return frames;
}

// The first list is taken by value so that it can be extended in place and moved out, leaving the
// caller's list alone. Calls nest for three pieces, as in the timeline that runs 1 to 10, then 38
// to 44, then 27 and 28.
std::vector<int> concat(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Holds no state of its own. Each parameter gets a new platform and a new form in the test body,
// so no timeline can see what an earlier one left behind.
class PlayerTimeline : public ::testing::TestWithParam<Timeline> {};

// Plays one timeline from start to finish and only then looks at the result: the platform feeds
// the scripted input and collects the shown frames while run drives the form. The checks go from
// general to exact, so a run that ended early or showed nothing is reported as that and not as a
// long list of differing frames.
TEST_P(PlayerTimeline, ShowsTheExpectedFrameEachTurn) {
  const Timeline& timeline = GetParam();
  // The number of turns comes from the expected list, so a run of eight expected frames gets eight
  // turns. The size is unsigned and is cast for the int parameter.
  ScriptedPlatform platform(static_cast<int>(timeline.frames.size()), timeline.script);
  // The form is built on the platform and run gets both, so the platform has to be declared first:
  // it then also outlives the form.
  Quillomat form(platform);
  run(form, platform);

  // These scripts hold neither an escape nor a double click, so an end asked for by the program is
  // a failure in itself. ASSERT stops here because the frames of a run cut short would not be
  // worth comparing.
  ASSERT_FALSE(platform.ended_by_program);
  // Must come before the next two checks: front() and the begin() + 1 in frames_shown_by_turns
  // both need an element.
  ASSERT_FALSE(platform.shown.empty());
  EXPECT_EQ(platform.shown.front(), 0) << "frame 0 is on screen while the table fills";
  // Compares whole lists, so a missing or surplus turn fails just as a wrong frame does.
  EXPECT_EQ(frames_shown_by_turns(platform), timeline.frames);
}

// Runs from each state, and each command from each of them. The start-up run sets no run flag, so a stop
// command during it still steps; after "+" or "-" the same command stops on the frame shown.
INSTANTIATE_TEST_SUITE_P(
    Commands, PlayerTimeline,
    ::testing::Values(
        Timeline{"untouched: one frame per turn, 47 wraps to 0", {}, concat(iota_frames(1, 47), {0, 1, 2})},
        Timeline{"plus during start-up run: double step, then forwards",
                 {{after_turn(5), keys(u"+")}},
                 {1, 2, 3, 4, 5, 7, 8, 9}},
        Timeline{"comma is plus", {{after_turn(5), keys(u",")}}, {1, 2, 3, 4, 5, 7, 8, 9}},
        Timeline{"minus: double step back, then backwards through 0",
                 {{after_turn(5), keys(u"-")}},
                 {1, 2, 3, 4, 5, 3, 2, 1, 0, 47, 46}},
        Timeline{"star during start-up run steps one and stops",
                 {{after_turn(5), keys(u"*")}},
                 {1, 2, 3, 4, 5, 6, 6, 6}},
        Timeline{"dot is star", {{after_turn(5), keys(u".")}}, {1, 2, 3, 4, 5, 6, 6, 6}},
        Timeline{"slash during start-up run steps back and stops",
                 {{after_turn(5), keys(u"/")}},
                 {1, 2, 3, 4, 5, 4, 4}},
        Timeline{"slash after plus stops, then each slash steps back",
                 {{after_turn(3), keys(u"+")},
                  {after_turn(5), keys(u"/")},
                  {after_turn(7), keys(u"/")},
                  {after_turn(8), keys(u"/")}},
                 {1, 2, 3, 5, 6, 6, 6, 5, 4, 4}},
        Timeline{"star after plus stops on the frame shown",
                 {{after_turn(3), keys(u"+")}, {after_turn(5), keys(u"*")}},
                 {1, 2, 3, 5, 6, 6, 6}},
        Timeline{"star after minus stops on the frame shown",
                 {{after_turn(5), keys(u"-")}, {after_turn(7), keys(u"*")}},
                 {1, 2, 3, 4, 5, 3, 2, 2, 2}},
        Timeline{"slash after minus stops on the frame shown",
                 {{after_turn(5), keys(u"-")}, {after_turn(7), keys(u"/")}},
                 {1, 2, 3, 4, 5, 3, 2, 2, 2}},
        Timeline{"paused: star steps forwards, slash back",
                 {{after_turn(5), keys(u"*")},
                  {after_turn(6), keys(u"*")},
                  {after_turn(7), keys(u"/")},
                  {after_turn(8), keys(u"/")}},
                 {1, 2, 3, 4, 5, 6, 7, 6, 5, 5}},
        Timeline{"paused: plus double-steps and runs forwards",
                 {{after_turn(5), keys(u"*")}, {after_turn(7), keys(u"+")}},
                 {1, 2, 3, 4, 5, 6, 6, 8, 9, 10}},
        Timeline{"paused: minus double-steps back and runs backwards",
                 {{after_turn(5), keys(u"*")}, {after_turn(7), keys(u"-")}},
                 {1, 2, 3, 4, 5, 6, 6, 4, 3, 2}},
        Timeline{"backwards: plus turns the run forwards",
                 {{after_turn(5), keys(u"-")}, {after_turn(7), keys(u"+")}},
                 {1, 2, 3, 4, 5, 3, 2, 4, 5}},
        Timeline{"last command in one wait wins", {{after_turn(5), keys(u"+-")}}, {1, 2, 3, 4, 5, 3, 2, 1}},
        Timeline{"other characters do nothing",
                 {{after_turn(2), keys(u"aZ09=!\r\t\u00e9\u20ac")}},
                 {1, 2, 3, 4, 5}}));

// The space bar cycles the three sequences; the position carries over and is reduced at the next move.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PlayerTimeline,
    ::testing::Values(
        Timeline{"space while running at 30 selects the turn: (30 + 1) mod 24",
                 {{after_turn(30), keys(u" ")}},
                 concat(iota_frames(1, 30), {7, 8, 9, 10})},
        Timeline{"two spaces at 10 select the working cycle: 27 + 11",
                 {{after_turn(10), keys(u"  ")}},
                 concat(iota_frames(1, 10), concat(iota_frames(38, 7), {27, 28}))},
        Timeline{"three spaces bring back the whole animation",
                 {{after_turn(10), keys(u"   ")}},
                 concat(iota_frames(1, 10), {11, 12})},
        Timeline{"turn alone wraps from 23 to 0",
                 {{after_turn(1), keys(u" ")}},
                 concat(iota_frames(1, 23), {0, 1})},
        Timeline{"paused at 30, one space: still frame 30",
                 {{after_turn(29), keys(u"*")}, {after_turn(31), keys(u" ")}},
                 concat(iota_frames(1, 29), {30, 30, 30, 30})},
        // Paused past the working cycle's length, a switch to it would ask for frame 27 + 30: the position is
        // brought into the sequence first, 30 mod 18 = 12.
        Timeline{"paused at 30, two spaces: position reduced into the cycle",
                 {{after_turn(29), keys(u"*")}, {after_turn(31), keys(u"  ")}},
                 concat(iota_frames(1, 29), {30, 30, 39, 39})},
        Timeline{"paused at 22 in the turn, one space: position reduced into the cycle",
                 {{after_turn(1), keys(u" ")}, {after_turn(21), keys(u"*")}, {after_turn(23), keys(u" ")}},
                 concat(iota_frames(1, 21), {22, 22, 27 + 22 % 18, 27 + 22 % 18})},
        Timeline{"paused switch with a step in the same wait reduces first",
                 {{after_turn(29), keys(u"*")}, {after_turn(31), keys(u"  *")}},
                 concat(iota_frames(1, 29), {30, 30, 27 + 31 % 18})}));

// Input during the fill is handled 47 times; the start values then overwrite commands, speed and sequence
// length, and the sequence offset with them, while the selector and scrub mode carry over.
INSTANTIATE_TEST_SUITE_P(
    InputDuringFill, PlayerTimeline,
    ::testing::Values(
        Timeline{"a command typed during the fill is overwritten",
                 {{during_fill(5), keys(u"+")}},
                 {1, 2, 3, 4, 5, 6}},
        Timeline{"plus during the fill sets no run flag: slash later still steps",
                 {{during_fill(5), keys(u"+")}, {after_turn(5), keys(u"/")}},
                 {1, 2, 3, 4, 5, 4, 4}},
        Timeline{"one space during the fill: the next selects the working cycle",
                 {{during_fill(3), keys(u" ")}, {after_turn(5), keys(u" ")}},
                 {1, 2, 3, 4, 5, 27 + 6, 27 + 7}},
        // Two spaces leave the working cycle's offset behind while the start values restore the full length:
        // the run must still play the whole animation and never ask for a frame past 47.
        Timeline{"two spaces during the fill: whole animation, no frame past 47",
                 {{during_fill(3), keys(u"  ")}},
                 concat(iota_frames(1, 47), {0, 1})},
        Timeline{"two spaces during the fill: the next space selects the whole animation",
                 {{during_fill(3), keys(u"  ")}, {after_turn(30), keys(u" ")}},
                 concat(iota_frames(1, 30), {31, 32})},
        Timeline{"a click during the fill leaves scrub mode on: a move steps and pauses",
                 {{during_fill(10), click()}, {after_turn(3), move(100, 10)}, {after_turn(5), click()}},
                 {1, 2, 3, 4, 4, 4, 4}}));

// Scrub mode: a click saves the run, motion steps down or up, the next click puts the run back.
INSTANTIATE_TEST_SUITE_P(
    Scrub, PlayerTimeline,
    ::testing::Values(
        Timeline{"first scrub move in the start-up run steps forwards",
                 {{after_turn(5), click()}, {after_turn(6), move(300, 0)}},
                 {1, 2, 3, 4, 5, 6, 7, 7}},
        Timeline{"after plus: stop at the first move, down three, up two, click resumes forwards",
                 {{after_turn(5), keys(u"+")},
                  {after_turn(6), click()},
                  {after_turn(7), move(50, 10)},
                  {after_turn(8), move(50, 20)},
                  {after_turn(9), move(50, 30)},
                  {after_turn(10), move(50, 20)},
                  {after_turn(11), move(50, 10)},
                  {after_turn(12), click()}},
                 {1, 2, 3, 4, 5, 7, 8, 8, 9, 10, 9, 8, 9, 10}},
        Timeline{"level motion counts as down",
                 {{after_turn(4), click()}, {after_turn(5), move(1, 0)}, {after_turn(6), move(2, 0)}},
                 {1, 2, 3, 4, 5, 6, 7, 7}},
        Timeline{"several moves in one wait give one step, the last one's way",
                 {{after_turn(4), click()},
                  {after_turn(5), move(1, 50)},
                  {after_turn(6), move(1, 60)},
                  {after_turn(6), move(1, 40)}},
                 {1, 2, 3, 4, 5, 6, 5, 5}},
        Timeline{"a pause stays a pause after scrubbing",
                 {{after_turn(5), keys(u"*")},
                  {after_turn(6), click()},
                  {after_turn(7), move(1, 5)},
                  {after_turn(8), click()}},
                 {1, 2, 3, 4, 5, 6, 6, 7, 7, 7}},
        Timeline{"a backwards run resumes backwards",
                 {{after_turn(5), keys(u"-")},
                  {after_turn(6), click()},
                  {after_turn(7), move(1, 5)},
                  {after_turn(8), click()}},
                 {1, 2, 3, 4, 5, 3, 2, 2, 1, 0, 47}},
        // The click saves command 3 before the turn acts on it, so ending scrub mode replays the double step.
        Timeline{"plus and a click in one wait: the double step again on the second click",
                 {{after_turn(5), keys(u"+")}, {after_turn(5), click()}, {after_turn(8), click()}},
                 {1, 2, 3, 4, 5, 7, 8, 9, 11, 12}}));

// Each case sends one ending input and checks two things: that the program itself ended the run,
// and that no frame was shown after the input. The second is what "at once" means here, since a
// late end would leave an additional frame in the list.
TEST(PlayerEnds, EscapeAndDoubleClickEndAtOnceAnywhere) {
  struct Case {
    const char* name;
    Scheduled end;
    // Counts the frame shown before turn 1 as well. An end after turn 3 gives 4, for frames 0, 1,
    // 2 and 3, and an end during the fill gives 1, because no turn has been played yet.
    std::size_t frames_shown;
  };
  // The fill is tried in its midst and at 47, its last chance for input, so that an end there must
  // still come before turn 1.
  const Case cases[] = {
      {"escape during the fill", {during_fill(4), keys(u"\x1b")}, 1},
      {"escape while running", {after_turn(3), keys(u"\x1b")}, 4},
      {"double click during the fill", {during_fill(47), double_click()}, 1},
      {"double click while running", {after_turn(6), double_click()}, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fifty turns are far more than any case needs, so a run that ignored the input would show
    // many more frames than expected. The script is a list of one, the case's single event.
    ScriptedPlatform platform(50, {c.end});
    Quillomat form(platform);
    run(form, platform);
    EXPECT_TRUE(platform.ended_by_program);
    EXPECT_EQ(platform.shown.size(), c.frames_shown);
  }
}

// Both characters are delivered in the same wait, which is the situation where a loop over the
// typed text could go on to the second one after the first has ended the program.
TEST(PlayerEnds, NothingTypedAfterEscapeInTheSameWaitIsHandled) {
  // The space directly after \x1b also closes the escape sequence, since a hexadecimal escape
  // takes in every hex digit that follows it. A letter from a to f in that place would become part
  // of the code.
  ScriptedPlatform platform(50, {{after_turn(3), keys(u"\x1b ")}});
  Quillomat form(platform);
  run(form, platform);
  EXPECT_TRUE(platform.ended_by_program);
  // The form is still alive after run has returned, so its state can be read to see that the space
  // left no trace.
  EXPECT_EQ(form.state().vv, 0);
}

// Looks at the state itself, because two runs can show the same frames with different saved
// values. The checks are EXPECT, so one failing run lists each field that is off.
TEST(PlayerState, ScrubSavesAndRestoresTheRunButNotTheSpeed) {
  // The minus starts a backwards run and the click after turn 4 saves it. The two moves, from y =
  // 40 up to y = 30, replace it with steps, and the click after turn 8 puts it back. Nine turns
  // leave exactly one turn after that last click, so the restored run has been acted on once when
  // the state is read.
  ScriptedPlatform platform(9, {{after_turn(3), keys(u"-")},
                                {after_turn(4), click()},
                                {after_turn(5), move(10, 40)},
                                {after_turn(6), move(10, 30)},
                                {after_turn(8), click()}});
  Quillomat form(platform);
  run(form, platform);
  const PlayerState& s = form.state();
  EXPECT_EQ(s.nm, 0);
  EXPECT_EQ(s.n1, 1);
  EXPECT_EQ(s.m1, 1);
  EXPECT_EQ(s.mm1, 0);
  EXPECT_EQ(s.n, 1);
  EXPECT_EQ(s.m, 1);
  EXPECT_EQ(s.mm, 0);
  EXPECT_EQ(s.k, 10000.0f) << "scrub speed stays until the pointer moves outside scrub mode";
  // The y of the last move, as a click carries no position. Both 30 and 10000 are held exactly by
  // a float, so plain equality is enough.
  EXPECT_EQ(s.yyy, 30.0f);
}

}  // namespace
}  // namespace quillomat::testing
