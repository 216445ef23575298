// The command line read in process: every value is checked as what it says
// (no NaN, no wrapping past 2^32, names only), options that would do
// nothing and outputs that are one file are refused with one line and 64,
// and good values arrive exactly; the memory offered is what was asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/options.h"
#include "platform/host.h"
#include "runtime/runtime.h"
#include "show/show.h"
#include "tests/support/media_support.h"
#include "tests/support/test_host.h"

namespace {

// Runs the parser as the program would be started, but inside the test process, so a case costs no
// child process. The arguments are taken by value because the program's name is put in front of
// them here.
CommandLine read(std::vector<std::string> args)
{
    // The name goes in before any pointer is taken: inserting at the front moves the strings, and
    // pointers gathered earlier could be left dangling.
    args.insert(args.begin(), "afterglow");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    // The array has no null entry after the last argument, so the count is what bounds it. Both
    // the array and the strings end with this call, so what the tests read from the result must
    // not point into them.
    return read_command_line(static_cast<int>(argv.size()), argv.data());
}

// Puts a case's arguments on one line for the failure messages, as most checks run in a loop and
// would otherwise not say which case failed. A space follows each argument, the last one too,
// which is why the messages go on with "-> " directly.
std::string joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& a : args) text += a + " ";
    return text;
}

}  // namespace

// Each case is parsed on its own and must be refused for the reason it names, not merely refused:
// a case that fails on some other rule first does not find its text in the message.
TEST(CommandLine, RefusesWhatItDoesNotAcceptWithOneLineThatSaysWhy)
{
    struct Case {
        std::vector<std::string> args;
        // A part of the message that must appear in it, so a case can pin the whole wording or
        // just the words that tell its reason from others.
        const char* says;
    };
    // The huge numbers are chosen to look valid if cut to 32 bits: 4294967616 is 2^32 + 320 and
    // would pass as width 320, 4294967301 as order 5, 4294967346 as volume 50 and 4294967297 as 1
    // frame a second. The h264 sizes surround the rule of an even whole scale of 320x200: 640x400
    // is twice and 1280x800 four times, while 960x600 is three times, and 640x480 and 1280x802 are
    // no whole scale at all. The counts of repeated options take "--max-seconds=1" and
    // "--max-seconds 2" as the same option.
    const Case cases[] = {
        {{"--max-seconds", "nan"}, "--max-seconds: 'nan' is not a number of seconds above 0 and at most 604800"},
        {{"--max-seconds", "0"}, "above 0"},
        {{"--max-seconds", "inf"}, "'inf' is not"},
        {{"--max-seconds", "1e400"}, "'1e400' is not"},
        {{"--max-seconds", " 5"}, "' 5' is not"},
        {{"--esc-at", "1,nan"}, "--esc-at: 'nan' is not a number of seconds from 0 to 604800"},
        {{"--esc-at", "-1"}, "'-1' is not"},
        {{"--record", "a.mkv", "--size", "4294967616x200"},
         "--size: '4294967616x200' is not WIDTHxHEIGHT with each from 1 to 16384"},
        {{"--record", "a.mkv", "--size", "-320x200"}, "is not WIDTHxHEIGHT"},
        {{"--shots", "4294967296:5", "--shot-dir", "s"}, "--shots: '4294967296:5' is not ORDER:ROW"},
        {{"--shots", "1:64", "--shot-dir", "s"}, "row 0 to 63"},
        {{"--record", "a.mkv", "--codec", "0"}, "--codec: '0' is not ffv1, h264 or vp9"},
        {{"--record", "a.mkv", "--scale", "1"}, "--scale: '1' is not integer or fit"},
        {{"--extended-memory", "4294967296"}, "from 0 to 4194240"},
        {{"--extended-memory", "-1"}, "'-1' is not a whole number of kilobytes"},
        {{"--wav", "a.wav", "--fps", "4294967297"}, "from 1 to 1000"},
        {{"--shot-dir", "s"}, "--shot-dir needs --shots"},
        {{"--shots", "1:2"}, "--shots needs --shot-dir"},
        {{"--scale", "fit"}, "--scale needs --record or --shots"},
        {{"--headless", "--size", "640x480"}, "--size needs --record, --shots or the window"},
        {{"--start", "13"}, "--start: '13' is not ORDER, ORDER:ROW (order 0 to 12, row 0 to 63) or SECONDS"},
        {{"--start", "4294967301:0"}, "--start: '4294967301:0' is not"},
        {{"--start", "2:64"}, "row 0 to 63"},
        {{"--start", "nans"}, "--start: 'nans' is not"},
        {{"--start", "-1s"}, "--start: '-1s' is not"},
        {{"--start", "42"}, "'42' is not"},
        {{"--start", "2", "--no-sound"}, "--start does nothing with --no-sound"},
        {{"--headless", "--end", "13"}, "--end: '13' is not ORDER, ORDER:ROW (order 0 to 12, row 0 to 63) or SECONDS"},
        {{"--wav", "a.wav", "--end", "1:64"}, "--end: '1:64' is not"},
        {{"--wav", "a.wav", "--end", "infs"}, "--end: 'infs' is not"},
        {{"--wav", "a.wav", "--start", "3s", "--end", "3s"}, "--end must come after --start"},
        {{"--record", "a.mkv", "--jobs", "0"}, "--jobs: '0' is not a whole number of processes from 1 to 1024"},
        {{"--record", "a.mkv", "--jobs", "1025"}, "--jobs: '1025' is not"},
        {{"--record", "a.webm", "--codec", "vp9", "--jobs", "2"}, "--jobs needs --record with ffv1 or h264"},
        {{"--record", "a.mp4", "--codec", "h264", "--size", "640x480"},
         "--size: h264 records the screen at an even whole scale: 640x400, 1280x800"},
        {{"--record", "a.mp4", "--codec", "h264", "--size", "960x600"}, "--size: h264 records the screen at an even"},
        {{"--record", "a.mp4", "--codec", "h264", "--size", "1280x802"}, "--size: h264 records the screen at an even"},
        {{"--record", "a.mp4", "--codec", "h264", "--scale", "fit"}, "--scale does nothing with h264"},
        {{"--volume", "101"}, "--volume: '101' is not a whole number of percent from 0 to 100"},
        {{"--volume", "4294967346"}, "from 0 to 100"},
        {{"--volume", "50", "--headless"}, "--volume needs the window with its audio device"},
        {{"--volume", "50", "--silent"}, "--volume needs the window"},
        {{"--key-at", "space:nan"}, "--key-at: 'space:nan' is not KEY:SECONDS"},
        {{"--key-at", "enter:1"}, "'enter:1' is not KEY:SECONDS"},
        {{"--key-at", "space"}, "'space' is not KEY:SECONDS"},
        {{"--wav", "a.wav", "--key-at", "right:1"}, "left and right cannot be given with --record or --wav"},
        {{"--fullscreen", "--headless"}, "--fullscreen needs the window"},
        {{"--loop", "--headless"}, "--loop needs the window"},
        {{"--loop", "--record", "a.mkv"}, "--loop needs the window"},
        {{"--codec", "h264"}, "--codec needs --record"},
        {{"--fps", "60"}, "--fps needs --record or --wav"},
        {{"--silent", "--no-sound"}, "--silent and --no-sound"},
        {{"--headless", "--silent"}, "--silent does nothing"},
        {{"--wav", "a.wav", "--silent"}, "--silent does nothing"},
        {{"--record", "r.mkv", "--wav", "./r.mkv"}, "--wav names the same file as --record"},
        {{"--frame-log", "dir/../f", "--wav", "f"}, "--wav names the same file as --frame-log"},
        {{"--bogus\nsecond line"}, "--bogus\\x0Asecond line"},
        {{"--record", "a.mkv", "--record", "b.mkv"}, "--record is given twice: give it once"},
        {{"--max-seconds=1", "--max-seconds", "2", "--max-seconds", "3"}, "--max-seconds is given 3 times"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--record", ""}, "--record: the name is empty"},
        {{"--wav", ""}, "--wav: the name is empty"},
        {{"--frame-log", ""}, "--frame-log: the name is empty"},
        {{"--frames", ""}, "--frames: the name is empty"},
        {{"--shots", "1:0", "--shot-dir", ""}, "--shot-dir: the name is empty"},
        {{"--start", "100s"}, "--start: 100.000 s is past the end of the show: the show lasts 94.769 s"},
        {{"--headless", "--start", "94.8s"}, "is past the end of the show"},
        {{"--headless", "--start", "50s", "--max-seconds", "10"},
         "--max-seconds: the run ends at 10.000 s of show, before --start at 50.000 s: it would show nothing"},
        {{"--headless", "--max-seconds", "0.5", "--start", "0.5s"}, "it would show nothing"},
        {{"--headless", "--start", "6", "--max-seconds", "10"},
         "--max-seconds: the run ends at 10.000 s of show, before --start 6:0, whose order begins at"},
        {{"--headless", "--start", "6:8", "--max-seconds", "10"}, "it would show nothing; the show lasts 94.769 s"},
        {{"--headless", "--start", "12", "--end", "10s"}, "--end: 10.000 s comes before --start 12:0"},
        {{"--headless", "--shots", "6:0", "--max-seconds", "10", "--shot-dir", "s"},
         "--shots: 6:0 is in an order that begins at"},
        {{"--headless", "--shots", "6:0", "--end", "20s", "--shot-dir", "s"}, "after the run ends at 20.000 s"},
        {{"--shots", "255:63", "--shot-dir", "s"}, "--shots: 255:63 is past the end of the show: the show lasts"},
        {{"--shots", "13:1", "--shot-dir", "s"}, "--shots: 13:1 is past the end of the show"},
        {{"--shots", "1:0", "--start", "6", "--shot-dir", "s"}, "--shots: 1:0 comes before --start 6:0"},
        {{"--headless", "--shots", "3:5", "--end", "3:5", "--shot-dir", "s"}, "--shots: 3:5 is not before --end 3:5"},
        {{"--headless", "--key-at", "space:1", "--max-seconds", "2"}, "--key-at: the last space leaves the run paused"},
        {{"--wav", "w.wav", "--key-at", "space:1,space:2,space:3"}, "press space again"},
        {{"--no-sound", "--wav", "n.wav"}, "--no-sound with --record or --wav needs --max-seconds"},
        {{"--no-sound", "--record", "n.mkv", "--esc-at", "1"}, "needs --max-seconds"},
        {{"--no-sound", "--record", "n.mkv", "--max-seconds", "22500"},
         "--max-seconds: 22500.000 s of sound does not fit in a WAV, which holds at most 22369.621 s"},
    };
    for (const Case& c : cases) {
        CommandLine line = read(c.args);
        EXPECT_FALSE(line.run) << joined(c.args);
        // The usage code is a value of its own, apart from the runtime's ExitCode values 0 to 7,
        // so a caller can tell a refused command line from a run that failed.
        EXPECT_EQ(line.exit_code, exit_usage) << joined(c.args);
        EXPECT_NE(line.error.find(c.says), std::string::npos) << joined(c.args) << "-> " << line.error;
        // The first newline must be the last character, so the message is exactly one line. An
        // empty message would slip through, since a failed find and 0 - 1 both give the largest
        // size_t; the search for the reason above catches that case. The option with a newline in
        // its name passes because the message spells it \x0A.
        EXPECT_EQ(line.error.find('\n'), line.error.size() - 1) << joined(c.args) << "-> " << line.error;
    }
}

// Many of the values sit on the edge of their range, such as 604800 seconds, width 16384, 1000
// frames a second and 4194240 kilobytes, so a limit that is off by one shows up here as a refusal.
TEST(CommandLine, TakesGoodValuesExactly)
{
    CommandLine line =
        read({"--record", "a.mkv", "--wav", "a.wav", "--max-seconds", "1e-3", "--esc-at", "0,604800", "--size",
              "16384x2", "--scale", "fit", "--codec", "vp9", "--fps", "1000", "--extended-memory", "4194240"});
    // Stops the test on a refusal, because the lines below dereference optional values that a
    // refused line need not have filled.
    ASSERT_TRUE(line.run) << line.error;
    const RunOptions& o = line.options;
    // No --headless was given: recording to files turns it on.
    EXPECT_TRUE(o.headless);
    // Exact comparison is meant: the parsed text and the literal must both be the double nearest
    // to 0.001, so parsing through a float would fail.
    EXPECT_EQ(*o.max_seconds, 1e-3);
    EXPECT_EQ(o.esc_at, (std::vector<double>{0, 604800}));
    EXPECT_EQ(o.size->width, 16384);
    EXPECT_EQ(o.size->height, 2);
    EXPECT_EQ(o.scale, ScaleMode::fit);
    EXPECT_EQ(o.codec, VideoCodec::vp9);
    EXPECT_EQ(o.fps, 1000u);
    EXPECT_EQ(o.extended_memory_kb, 4194240u);

    CommandLine player =
        read({"--start", "12:63", "--volume", "0", "--key-at", "space:0,plus:1.5,minus:2,m:3,left:4,right:604800",
              "--fullscreen", "--loop", "--size", "640x480"});
    ASSERT_TRUE(player.run) << player.error;
    // A position packs the order in the high byte and the row in the low byte, as music_pos does:
    // order 12 is 0x0C and row 63 is 0x3F.
    EXPECT_EQ(*player.options.start, 0x0C3F);
    EXPECT_EQ(player.options.volume, 0u);
    // The size is settled before the entries are indexed, as reading past the end of the vector
    // would be undefined. The keys keep the order they were given in.
    ASSERT_EQ(player.options.key_at.size(), 6u);
    EXPECT_EQ(player.options.key_at[1].key, PlayerKey::louder);
    EXPECT_EQ(player.options.key_at[1].seconds, 1.5);
    EXPECT_EQ(player.options.key_at[4].key, PlayerKey::previous);
    EXPECT_EQ(player.options.key_at[5].key, PlayerKey::next);
    EXPECT_TRUE(player.options.fullscreen);
    EXPECT_TRUE(player.options.loop);
    EXPECT_EQ(player.options.size->width, 640);
    // The trailing "s" is what makes a number a time. A bare number is an order, so "42" is
    // refused above while "42.5s" is taken.
    CommandLine seconds = read({"--headless", "--start", "42.5s"});
    ASSERT_TRUE(seconds.run) << seconds.error;
    EXPECT_EQ(*seconds.options.start_seconds, 42.5);
    // Only one of the two forms of a start is filled, so code that reads the options can tell from
    // which one is set how the start was given.
    EXPECT_FALSE(seconds.options.start);
    // An order without a row means its row 0, giving 0x0700 for order 7.
    CommandLine order = read({"--start", "7"});
    ASSERT_TRUE(order.run) << order.error;
    EXPECT_EQ(*order.options.start, 0x0700);
    CommandLine part = read({"--record", "a.mkv", "--start", "2", "--end", "3:5", "--jobs", "1024"});
    ASSERT_TRUE(part.run) << part.error;
    // Order 3, row 5. As with the start, the position form leaves the seconds form empty, and the
    // seconds form below leaves this one empty.
    EXPECT_EQ(*part.options.end, 0x0305);
    EXPECT_FALSE(part.options.end_seconds);
    EXPECT_EQ(part.options.jobs, 1024u);
    CommandLine part_seconds = read({"--wav", "a.wav", "--start", "2s", "--end", "2.5s"});
    ASSERT_TRUE(part_seconds.run) << part_seconds.error;
    EXPECT_EQ(*part_seconds.options.end_seconds, 2.5);
    EXPECT_FALSE(part_seconds.options.end);

    // Giving --shots twice adds to the list, unlike --record, which is refused when repeated. 13:0
    // is the show's end position, 0x0D00, and the last shot that can be asked for; 13:1 is refused
    // above.
    CommandLine shots =
        read({"--shots", "13:0,0:0", "--shots", "12:63", "--shot-dir", "s", "--size", "640x480", "--silent"});
    ASSERT_TRUE(shots.run) << shots.error;
    // The shots stay in the order they were typed, neither sorted nor merged by option: 13:0 comes
    // first although it is the latest.
    EXPECT_EQ(shots.options.shots, (std::vector<uint16_t>{0x0D00, 0x0000, 0x0C3F}));
    // --silent has a meaning beside --shots, while with --headless or --wav it is refused as doing
    // nothing.
    EXPECT_TRUE(shots.options.silent);
}

// The counterpart of the refusals: each line lies just on the accepted side of a rule, so a check
// made too strict fails here.
TEST(CommandLine, RunsThatShowSomethingAndEndAreTaken)
{
    // Times given to --max-seconds and --end count from the beginning of the show, not from
    // --start, so a start at 50 s with an end at 50.1 s leaves a tenth of a second. Order 6 begins
    // at tick 2304, and at 2.5/133 s a tick that is about 43.3 s: an end at 44 s reaches it, while
    // the 10 s and 20 s of the refused cases do not. An even number of space presses leaves the
    // run going again at the end; a single one is taken only with the window, where someone can
    // press it again.
    const std::vector<std::string> cases[] = {
        {"--headless", "--start", "94.768937s"},
        {"--headless", "--key-at", "space:1,space:2", "--max-seconds", "3"},
        {"--headless", "--key-at", "space:1", "--key-at", "space:2", "--esc-at", "1", "--esc-at", "2"},
        {"--no-sound", "--wav", "n.wav", "--esc-at", "1,2"},
        {"--no-sound", "--headless"},
        {"--no-sound", "--wav", "n.wav", "--max-seconds", "22369"},
        {"--wav", "n.wav", "--max-seconds", "604800"},
        {"--start", "50s", "--max-seconds", "50.1"},
        {"--shots", "6:0", "--start", "6", "--shot-dir", "s"},
        {"--key-at", "space:1"},
        // The order begins before the end; its rows' times are known as the
        // run gets there.
        {"--headless", "--start", "6", "--max-seconds", "44"},
        {"--headless", "--start", "6:8", "--max-seconds", "44"},
        {"--headless", "--shots", "6:0", "--end", "44s", "--shot-dir", "s"},
    };
    for (const std::vector<std::string>& args : cases) {
        CommandLine line = read(args);
        EXPECT_TRUE(line.run) << joined(args) << "-> " << line.error;
    }
}

// Ties the constant in show_facts to what the program really does: started at that moment, a run
// in a child process must log a single frame, stamped with that same time.
TEST(CommandLine, KnowsTheTimeOfTheShowsLastFrame)
{
    // The last moment a start may name: the run from it shows one frame.
    const std::string log = ::testing::TempDir() + std::to_string(::getpid()) + "-last-frame.log";
    char start[32];
    // Six decimals write 94.768937 out in full. Fewer could round the start past the last frame,
    // and the command line would refuse it.
    std::snprintf(start, sizeof start, "%.6fs", show_facts.last_frame_seconds);
    ChildResult run = run_program(AFTERGLOW_EXE, {"--headless", "--start", start, "--frame-log", log});
    EXPECT_EQ(run.exit_code, 0);
    std::ifstream in(log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Removed before the assertion below, which leaves the test at once when it fails and would
    // leave the log behind.
    std::remove(log.c_str());
    ASSERT_EQ(lines.size(), 1u) << "one frame from the last moment on";
    char ms[32];
    // The log gives times in milliseconds, so the text sought is 94768.937. The spaces on both
    // sides make it match a whole field rather than the tail or the beginning of a longer number.
    std::snprintf(ms, sizeof ms, " %.3f ", show_facts.last_frame_seconds * 1000);
    EXPECT_NE(lines[0].find(ms), std::string::npos) << lines[0];
}

// Comparing names is not enough to keep two outputs from overwriting each other, so the files are
// set up on disk and reached by a hard link, a symbolic link and a link whose target does not
// exist yet.
TEST(CommandLine, OutputsThatAreOneFileAreFoundThroughLinksAndOtherNames)
{
    namespace fs = std::filesystem;
    ScratchFolder scratch("options-same-file");
    const std::string& d = scratch.path;
    // The unnamed stream is closed at the end of this statement. The file has to exist before the
    // next line, as a hard link cannot be made to a missing file.
    std::ofstream(d + "/existing.mkv") << "x";
    fs::create_hard_link(d + "/existing.mkv", d + "/hard.wav");
    // A relative target is looked up from the folder the link is in, so this leads to existing.mkv
    // in the scratch folder whatever the current folder is.
    fs::create_symlink("existing.mkv", d + "/soft.wav");
    // later.mkv is never created here. Writing through this link would create it, so the link and
    // the plain name stand for one output even before either exists.
    fs::create_symlink("later.mkv", d + "/dangling.wav");
    struct Case {
        std::string record, wav;
        bool same;
    };
    const Case cases[] = {
        {d + "/existing.mkv", d + "/hard.wav", true},   {d + "/existing.mkv", d + "/soft.wav", true},
        {d + "/later.mkv", d + "/dangling.wav", true},  {d + "/later.mkv", d + "/./later.mkv", true},
        {d + "/existing.mkv", d + "/later.wav", false}, {d + "/a.mkv", d + "/b.wav", false},
    };
    for (const Case& c : cases) {
        CommandLine line = read({"--record", c.record, "--wav", c.wav});
        // A pair is refused exactly when both names lead to one file; the pairs of different files
        // guard against refusing too much.
        EXPECT_EQ(!line.run, c.same) << c.record << " " << c.wav << ": " << line.error;
    }
}

// The folders' file names follow from the options, so a clash can be found before anything is
// written. The cases fix both patterns: frames are numbered with at least six digits, so
// 000003.png and 1234567.png clash and 00003.png does not; shots are named by two-digit order and
// row, so 12:5 gives o12r05.png.
TEST(CommandLine, FilesTheFoldersWillHoldAreOutputsToo)
{
    ScratchFolder scratch("options-folder-files");
    const std::string& d = scratch.path;
    struct Case {
        std::vector<std::string> args;
        const char* says;  // empty: taken
    };
    // A shot's name clashes only if that very shot is asked for, so o00r01.png is free beside 0:0,
    // and o00r00.png is free in a folder that receives frames.
    const Case cases[] = {
        {{"--frame-log", d + "/000003.png", "--frames", d}, "--frame-log names a file the --frames folder"},
        {{"--frame-log", d + "/./1234567.png", "--frames", d}, "--frames folder"},
        {{"--wav", d + "/o00r00.png", "--shots", "0:0", "--shot-dir", d}, "--wav names a file the --shot-dir folder"},
        {{"--record", d + "/f/o12r05.png", "--shots", "12:5", "--shot-dir", d + "/f"}, "--shot-dir folder"},
        {{"--frame-log", d, "--frames", d}, "--frames names the same file as --frame-log"},
        {{"--headless", "--frame-log", d + "/s", "--shots", "1:0", "--shot-dir", d + "/s"},
         "--shot-dir names the same file as --frame-log"},
        {{"--headless", "--frame-log", d + "/o00r00.png", "--frames", d}, ""},
        {{"--wav", d + "/o00r01.png", "--shots", "0:0", "--shot-dir", d}, ""},
        {{"--headless", "--frame-log", d + "/00003.png", "--frames", d}, ""},
    };
    for (const Case& c : cases) {
        CommandLine line = read(c.args);
        EXPECT_EQ(line.run, *c.says == 0) << joined(c.args) << "-> " << line.error;
        // Finding an empty text succeeds at position 0, so for a case that is to be taken this
        // line adds nothing and the check above decides.
        EXPECT_NE(line.error.find(c.says), std::string::npos) << joined(c.args) << "-> " << line.error;
    }
}

// Each amount needs a child process, because running out of memory ends the process with an exit
// code instead of returning.
TEST(CommandLine, ExtendedMemoryIsOfferedExactlyAsAsked)
{
    // The show's heap is 2,800 KB: a kilobyte less is not enough, even
    // though the arena behind it is kept in whole 64 KB pieces.
    struct Case {
        // Kept as text because it is passed on as a command line argument.
        const char* kilobytes;
        int exit_code;
    };
    // The heap is 2,867,200 bytes, which is 2800 x 1024. 2752 is 43 pieces of 64 KB, plainly too
    // little; 2799 rounded up to whole pieces would be 2816 and enough, so it fails only if the
    // exact amount asked for is what counts.
    const Case cases[] = {{"2752", exit_no_extended_memory}, {"2799", exit_no_extended_memory}, {"2800", exit_normal}};
    for (const Case& c : cases) {
        ChildResult run =
            run_program(AFTERGLOW_EXE, {"--headless", "--max-seconds", "0.2", "--extended-memory", c.kilobytes});
        EXPECT_EQ(run.exit_code, c.exit_code) << c.kilobytes;
    }
}

// Asking for help is not an error: the line does not run the show, yet it ends with 0 and puts its
// text in the output rather than in the error.
TEST(CommandLine, HelpListsTheKeysTheExitCodesAndAnExampleOfEachUse)
{
    CommandLine line = read({"--help"});
    EXPECT_FALSE(line.run);
    EXPECT_EQ(line.exit_code, 0);
    // These are fragments rather than whole lines, so the layout of the help can change without
    // breaking the test as long as each key, code, option and example is still named.
    for (const char* says : {"Space, Pause", "Left, Page Up", "Right, Page Down", "keypad + and -", "M ", "Esc", "F11",
                             "F12", "afterglow --record show.mkv", "afterglow --start 6", "play the show",
                             "Exit codes:", "64  a bad command line", "69  no display", "--start", "--volume",
                             "--key-at", "--loop", "--fullscreen"})
        EXPECT_NE(line.output.find(says), std::string::npos) << says;
}
