// Outputs that fail, outputs that would destroy one another, and signals
// that end a run: every failure ends the run with 69 and one line with the
// system's reason, nothing half-written is left, and a run ended by any
// terminating signal keeps what it made under names of its own, or nothing,
// and replaces no earlier output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/host.h"
#include "tests/hardening/program_runs.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder for one case, removed afterwards.
struct Folder {
    std::string path = scratch_path("outputs");
    Folder() { fs::create_directories(path); }
    // Removes the folder with all it holds. A copy of a Folder would do the same when it goes out
    // of scope, so pass it by reference, as the helper further down does.
    ~Folder() { fs::remove_all(path); }
    // Joins plain text and does not normalise it. Since / binds tighter than +, "cannot write " +
    // folder / "w.wav: " first builds the path with its colon and then the message around it.
    std::string operator/(const std::string& name) const { return path + "/" + name; }
    std::vector<std::string> names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order, so the names are sorted; the lists the
        // tests expect must be written in the same byte order.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The test for empty text is needed: without a newline find gives npos, which equals size() - 1
// when the size is 0.
bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

// A WAV file whose header sizes match its length: written to the end.
bool complete_wav(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> header(44);
    // A file too short for the 44-byte header cannot have been finished.
    if (!in.read(reinterpret_cast<char*>(header.data()), 44)) return false;
    // Puts four bytes together with the lowest first, as WAV stores its sizes.
    auto u32 = [&](int at) {
        return uint32_t(header[at]) | uint32_t(header[at + 1]) << 8 | uint32_t(header[at + 2]) << 16 |
               uint32_t(header[at + 3]) << 24;
    };
    // The size at offset 4 leaves out the first 8 bytes of the file and the size at 40 leaves out
    // the whole header. With 1000 bytes of sound the file has 1044, and the fields hold 1036 and
    // 1000. A header whose sizes were not filled in at the end fails here, and so does a WAV
    // without sound.
    return u32(4) + 8 == fs::file_size(path) && u32(40) + 44 == fs::file_size(path) && u32(40) > 0;
}

// A Matroska file starts with the EBML magic and is more than a header.
bool looks_like_a_video(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    in.read(magic, 4);
    // The length is given because the bytes are compared as raw data, not as a C string. If the
    // file is missing or shorter than four bytes, the zeros from the initialiser remain and the
    // comparison fails before the size is asked for.
    return std::string(magic, 4) == "\x1A\x45\xDF\xA3" && fs::file_size(path) > 1000;
}

}  // namespace

TEST(FailingOutputs, EndTheRunWith69AndOneLineWithTheReason)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;  // FOLDER/ is replaced by the case's folder
        std::string says;
        std::string shell_prefix;
        std::vector<std::string> left;  // what the folder holds afterwards besides `file` and `dir`
    };
    // The failures come at different moments: some when a path is opened or a folder created,
    // others only when a write passes the limit set by ulimit. A log cut off by the limit stays,
    // and so do the folders made for pictures, which is why some cases list something as left.
    const std::vector<Case> cases = {
        // clang-format off
        {"frame log on a full device", {"--frame-log", "/dev/full"}, "cannot write /dev/full: No space left on device", "", {}},
        {"frame log in a missing folder", {"--frame-log", "FOLDER/none/f.log"}, "f.log: No such file or directory", "", {}},
        {"frame log past the file size limit", {"--frame-log", "FOLDER/f.log"}, "f.log: File too large", "ulimit -f 1", {"f.log"}},
        {"frames folder under a file", {"--frames", "FOLDER/file/frames"}, "cannot create folder FOLDER/file/frames: Not a directory", "", {}},
        // clang-format on
        {"shot folder under a file", {"--shots", "0:8", "--shot-dir", "FOLDER/file/shots"}, "Not a directory", "", {}},
        // clang-format off
        {"a frame's picture past the size limit", {"--frames", "FOLDER/frames"}, ".png: File too large", "ulimit -f 8", {"frames"}},
        {"a shot's picture past the size limit", {"--shots", "0:8", "--shot-dir", "FOLDER/shots", "--size", "1600x1200"},
         "cannot write FOLDER/shots/o00r08.png: File too large", "ulimit -f 8", {"shots"}},
        // clang-format on
        {"WAV onto a device", {"--wav", "/dev/null"}, "cannot write /dev/null: not a regular file", "", {}},
        // clang-format off
        {"WAV onto a folder beside a record", {"--record", "FOLDER/r.mkv", "--wav", "FOLDER/dir"}, "cannot write FOLDER/dir: Is a directory", "", {}},
        // clang-format on
    };
    for (const Case& c : cases) {
        Folder folder;
        // A plain file makes every path below it fail with "Not a directory", and the folder made
        // next is a target that a WAV cannot replace. Both are there in each case, whether it uses
        // them or not.
        std::ofstream(folder / "file") << "x";
        fs::create_directories(folder / "dir");
        std::vector<std::string> args = {"--headless", "--max-seconds", "3"};
        for (std::string arg : c.args) {
            // Six characters are cut and the slash stays: FOLDER/f.log becomes the folder's path
            // followed by /f.log.
            if (arg.rfind("FOLDER/", 0) == 0) arg = folder.path + arg.substr(6);
            args.push_back(arg);
        }
        std::string says = c.says;
        // Only the first FOLDER/ is replaced, so an expected message can name the folder once.
        if (size_t at = says.find("FOLDER/"); at != std::string::npos) says.replace(at, 6, folder.path);
        RunSetup setup;
        setup.shell_prefix = c.shell_prefix;
        ProgramRun run = run_program_with(AFTERGLOW_EXE, args, setup);
        // exit_no_device is the 69 of the test's name; it stands for outputs that fail as well as
        // for devices that are missing.
        EXPECT_EQ(run.exit_code, exit_no_device) << c.name << ": " << run.err;
        EXPECT_TRUE(one_line(run.err)) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(says), std::string::npos) << c.name << ": " << run.err;
        std::vector<std::string> left = folder.names();
        std::erase_if(left, [](const std::string& n) { return n == "file" || n == "dir"; });
        EXPECT_EQ(left, c.left) << c.name;
        // A picture that failed is removed, never left cut short.
        for (const char* sub : {"frames", "shots"}) {
            if (!fs::exists(folder / sub)) continue;
            for (const auto& entry : fs::directory_iterator(folder / sub)) {
                std::ifstream in(entry.path(), std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), {});
                // A PNG ends with its IEND chunk: the four letters and then a four-byte checksum,
                // so the letters start 8 bytes before the end. For a file shorter than 8 bytes the
                // subtraction wraps round and substr throws, which fails the test too.
                EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND") << c.name << ": " << entry.path();
            }
        }
    }
    // A finished WAV moved onto this name would have put a plain file in place of the device,
    // which is possible when the tests run as root.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FailingStarts, LeaveAnExistingFrameLogAsItWasAndCreateNone)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;  // FOLDER/ is replaced by the case's folder
        int exit_code;
    };
    // The last two cases differ in when the failure is known: the first is refused with a limit of
    // 3 seconds, the second only once the run has played towards its start position. Even then the
    // log must not have been touched.
    const Case cases[] = {
        {"a record of no known container", {"--record", "FOLDER/x.unknownext"}, exit_no_device},
        {"a WAV that cannot be written", {"--wav", "FOLDER/none/w.wav"}, exit_no_device},
        {"a frames folder under a file", {"--headless", "--frames", "FOLDER/file/frames"}, exit_no_device},
        {"an end position at a start time's first frame", {"--headless", "--start", "3s", "--end", "0:1"}, exit_usage},
        {"a frames folder holding another run's frames", {"--headless", "--frames", "FOLDER/held"}, exit_usage},
        {"a start position past the run's end", {"--headless", "--start", "6"}, exit_usage},
        {"a start position past the run's end, known as the run gets there",
         {"--headless", "--start", "6:8", "--max-seconds", "44"},
         exit_usage},
    };
    for (const Case& c : cases) {
        // Each failure is tried with a log already there, which must keep its text, and without
        // one, where none may appear. Opening the log for writing too early would empty the first
        // and create the second.
        for (bool existing : {true, false}) {
            Folder folder;
            std::ofstream(folder / "file") << "x";
            fs::create_directories(folder / "held");
            // One file named like a numbered frame is enough to make the folder count as holding
            // another run's frames.
            std::ofstream(folder / "held/000123.png") << "an earlier run's frame";
            std::string log = folder / "old.log";
            if (existing) std::ofstream(log) << "the last run's log\n";
            std::vector<std::string> args = {"--frame-log", log};
            // Cases that depend on their own time limit keep it; the others get 3 seconds, so that
            // a run which wrongly starts still ends soon.
            if (std::find(c.args.begin(), c.args.end(), "--max-seconds") == c.args.end())
                args.insert(args.end(), {"--max-seconds", "3"});
            for (std::string arg : c.args) {
                if (arg.rfind("FOLDER/", 0) == 0) arg = folder.path + arg.substr(6);
                args.push_back(arg);
            }
            ProgramRun run = run_program_with(AFTERGLOW_EXE, args);
            EXPECT_EQ(run.exit_code, c.exit_code) << c.name << ": " << run.err;
            EXPECT_TRUE(one_line(run.err)) << c.name << ": " << run.err;
            std::ifstream in(log);
            std::string kept((std::istreambuf_iterator<char>(in)), {});
            if (existing) EXPECT_EQ(kept, "the last run's log\n") << c.name;
            else EXPECT_FALSE(fs::exists(log)) << c.name;
        }
    }
}

TEST(FailingStarts, LeaveByTheOneWayOutWithOneLineAndTheirCode)
{
    // The trial's journal notes the exit of the one way out, which closes
    // the devices and completes or removes the outputs.
    struct Case {
        const char* name;
        std::vector<std::string> args;  // FOLDER/ is replaced by the case's folder
        std::vector<std::string> environment;
        int exit_code;
        const char* says;
    };
    // The cases go through the separate stages that can refuse a run: the options, each kind of
    // output, the positions, and the two environment variables. They share one expected ending, so
    // a new way to fail at the start belongs in this table.
    const Case cases[] = {
        {"a bad option", {"--volume", "101"}, {}, exit_usage, "--volume"},
        {"a record of no known container", {"--record", "FOLDER/x.unknownext"}, {}, exit_no_device, "x.unknownext"},
        {"a record without an extension", {"--record", "FOLDER/x"}, {}, exit_no_device, "needs an extension"},
        {"a WAV that cannot be written", {"--wav", "FOLDER/none/w.wav"}, {}, exit_no_device, "No such file"},
        {"a frame log that cannot be written",
         {"--headless", "--frame-log", "FOLDER/none/f.log"},
         {},
         exit_no_device,
         "No such file"},
        {"a frames folder under a file",
         {"--headless", "--frames", "FOLDER/file/frames"},
         {},
         exit_no_device,
         "cannot create folder"},
        {"a frames folder holding another run's frames",
         {"--headless", "--frames", "FOLDER/held"},
         {},
         exit_usage,
         "000123.png"},
        {"an end position at a start time's first frame",
         {"--headless", "--start", "3s", "--end", "0:1"},
         {},
         exit_usage,
         "--end"},
        {"a start position past the run's end",
         {"--record", "FOLDER/r.mkv", "--start", "6:8", "--max-seconds", "44"},
         {},
         exit_usage,
         "before it reaches --start 6:8"},
        {"a carried state afterglow never writes",
         {"--headless"},
         {"AFTERGLOW_CARRIED=1 2 3"},
         exit_usage,
         "AFTERGLOW_CARRIED"},
        {"a worker's assignment afterglow never writes",
         {"--record", "FOLDER/w.mkv"},
         {"AFTERGLOW_PART=1 0 f"},
         exit_usage,
         "AFTERGLOW_PART"},
    };
    for (const Case& c : cases) {
        Folder folder;
        std::ofstream(folder / "file") << "x";
        fs::create_directories(folder / "held");
        std::ofstream(folder / "held/000123.png") << "an earlier run's frame";
        std::vector<std::string> args;
        if (std::find(c.args.begin(), c.args.end(), "--max-seconds") == c.args.end()) args = {"--max-seconds", "5"};
        for (std::string arg : c.args) {
            if (arg.rfind("FOLDER/", 0) == 0) arg = folder.path + arg.substr(6);
            args.push_back(arg);
        }
        RunSetup setup;
        setup.environment = c.environment;
        // The trial program is used because it gives the journal, which the checks below read.
        ProgramRun run = run_trial(args, setup);
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name << ": " << run.err;
        EXPECT_TRUE(one_line(run.err)) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.rfind("afterglow: ", 0), 0u) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
        // Must stop the test here, since back() on an empty journal is undefined.
        ASSERT_FALSE(run.journal.empty()) << c.name;
        EXPECT_EQ(run.journal.back(), "exit " + std::to_string(c.exit_code)) << c.name;
        // Only what the test put there may remain. The record r.mkv, for example, must be gone
        // although its run fails only after it has begun.
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"file", "held"})) << c.name;
        // 22 is the length of the text written into the file above, so the other run's frame was
        // neither replaced nor emptied.
        EXPECT_EQ(fs::file_size(folder / "held/000123.png"), 22u) << c.name;
    }
}

TEST(FramesFolder, TakesAFolderWithoutFramesAndTheRunsOwnWhenTheShowPlaysAgain)
{
    Folder folder;
    fs::create_directories(folder / "frames");
    // Files that are not frames stay as they are.
    for (const char* name : {"notes.txt", "0001.png", "o00r00.png", "000001.png.txt"})
        std::ofstream(folder / "frames/" + name) << "kept";
    // Going to the next order starts the show again in a fresh image, which
    // goes on writing into the folder that now holds the run's first frames.
    ProgramRun run = run_program_with(
        AFTERGLOW_EXE, {"--headless", "--key-at", "right:0.5", "--max-seconds", "12", "--frames", folder / "frames"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(fs::exists(folder / "frames/000000.png"));
    uint64_t last = 0;
    for (const auto& entry : fs::directory_iterator(folder / "frames")) {
        std::string name = entry.path().filename().string();
        // Takes names of ten characters with the first non-digit at index 6, such as 000036.png.
        // The other files drop out: 0001.png is too short, o00r00.png starts with a letter and
        // 000001.png.txt is too long. stoull stops at the dot, so 000036.png counts as 36.
        if (name.size() == 10 && name.find_first_not_of("0123456789") == 6)
            last = std::max<uint64_t>(last, std::stoull(name));
    }
    // Past the frames the first image showed before the key (36 at 0.5 s).
    EXPECT_GT(last, 36u);
    // Each of these files held the four letters of "kept".
    for (const char* name : {"notes.txt", "0001.png", "o00r00.png", "000001.png.txt"})
        EXPECT_EQ(fs::file_size(folder / "frames/" + name), 4u) << name;
}

TEST(FailingOutputs, AFrameLogFifoWithoutAReaderIsSaidAndWaitedFor)
{
    Folder folder;
    std::string fifo = folder / "log.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string first;
    RunSetup setup;
    // The reader comes once the run has said what it waits for.
    setup.while_running = [&](int) {
        // Opening a FIFO for reading blocks until a writer has it open, so this also waits for the
        // run. The loop then reads until the writer closes its end; a reader that left earlier
        // would break the pipe under the run.
        int reader = ::open(fifo.c_str(), O_RDONLY);
        char c = 0;
        while (::read(reader, &c, 1) == 1) first += c;
        ::close(reader);
    };
    ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--headless", "--frame-log", fifo, "--max-seconds", "1"}, setup);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // The text starts with frame 0, so nothing logged before the reader came was lost.
    EXPECT_EQ(first.rfind("0 ", 0), 0u) << "the log from its first frame";
    // Whether the reader came first is a race; the line is said only when not.
    EXPECT_TRUE(run.err.empty() || run.err == "afterglow: waiting for a reader of the frame log " + fifo + "\n")
        << run.err;
}

TEST(FailingOutputs, HelpThatCannotBeWrittenSaysSoWith69)
{
    for (const char* option : {"--help", "--version"}) {
        RunSetup setup;
        // The shell points standard output at the full device before it starts the program, so
        // writes there fail for lack of space. Standard error is left alone and can still carry
        // the message.
        setup.shell_prefix = "exec >/dev/full";
        ProgramRun run = run_program_with(AFTERGLOW_EXE, {option}, setup);
        EXPECT_EQ(run.exit_code, exit_no_device) << option;
        EXPECT_EQ(run.err, "afterglow: cannot write to standard output: No space left on device\n") << option;
    }
}

// A small file system of its own, mounted for a test where the system lets
// it (root, or a sandbox's root), so that a disk runs full for real.
struct SmallDisk {
    // Declared first and destroyed last: the destructor's body unmounts the disk before this
    // member removes the folder it was mounted on.
    Folder folder;
    // Empty while the disk is mounted, otherwise the reason it is not. The destructor unmounts
    // only when this is empty, so nothing else may be stored here.
    std::string why_not;
    explicit SmallDisk(const char* size)
    {
        std::string options = std::string("size=") + size;
        if (::mount("tmpfs", folder.path.c_str(), "tmpfs", 0, options.c_str()) != 0)
            why_not = std::string("no small file system can be mounted here: ") + std::strerror(errno);
    }
    ~SmallDisk()
    {
        // MNT_DETACH takes the mount out of the tree at once even if something still uses it, so
        // the folder below can be removed.
        if (why_not.empty()) ::umount2(folder.path.c_str(), MNT_DETACH);
    }
};

TEST(FullDisk, EveryOutputSaysSoWithTheSystemsReasonAndLeavesTheEarlierFiles)
{
    struct Case {
        const char* name;
        std::vector<std::string> args;  // DISK/ is replaced by the small disk's folder
        std::string says;
        int fill_kb = 0;  // taken up before the run
    };
    // Each kind of output has to notice the full disk itself, and a record takes different paths
    // when made in parts, in one process or together with a WAV. Where the failing file's name can
    // vary, the expected text gives only the part that is certain.
    const Case cases[] = {
        {"a record in parts", {"--record", "DISK/r.mkv", "--size", "320x200"}, "r.mkv: "},
        {"a record in one process", {"--record", "DISK/r.mkv", "--size", "320x200", "--jobs", "1"}, "r.mkv: "},
        {"a record with a WAV", {"--record", "DISK/r.mkv", "--wav", "DISK/w.wav", "--size", "320x200"}, "DISK/"},
        {"a WAV", {"--wav", "DISK/w.wav"}, "cannot write DISK/w.wav: "},
        {"the frames", {"--headless", "--frames", "DISK/frames"}, "cannot write DISK/frames/"},
        // The whole show's log is some 260 KB; the disk is filled to leave it less.
        {"the frame log", {"--headless", "--frame-log", "DISK/f.log"}, "cannot write DISK/f.log: ", 4900},
    };
    for (const Case& c : cases) {
        SmallDisk disk("5m");
        if (!disk.why_not.empty()) GTEST_SKIP() << disk.why_not;
        const std::string& d = disk.folder.path;
        std::ofstream(d + "/earlier") << "an earlier output";
        // 4900 of the disk's 5120 KB leaves about 220 KB, less than the log of the whole show
        // needs. In the other cases the filler is an empty file and the output must fill the disk
        // by itself.
        std::ofstream(d + "/filler") << std::string(size_t(c.fill_kb) * 1024, 'x');
        std::vector<std::string> args;
        for (std::string arg : c.args) {
            if (arg.rfind("DISK/", 0) == 0) arg = d + arg.substr(4);
            args.push_back(arg);
        }
        // The frame log case has no limit, because only the log of the whole show is long enough
        // to overrun the space left.
        if (c.fill_kb == 0) args.insert(args.end(), {"--max-seconds", "60"});
        std::string says = c.says;
        if (size_t at = says.find("DISK/"); at != std::string::npos) says.replace(at, 4, d);
        ProgramRun run = run_program_with(AFTERGLOW_EXE, args);
        EXPECT_EQ(run.exit_code, exit_no_device) << c.name << ": " << run.err;
        EXPECT_TRUE(one_line(run.err)) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(says), std::string::npos) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find("No space left on device"), std::string::npos) << c.name << ": " << run.err;
        std::vector<std::string> left = disk.folder.names();
        // Frames finished before the disk ran full and the log up to that point may stay. Anything
        // else besides the earlier file, such as a partial record or WAV under whatever name,
        // fails the check.
        std::erase_if(left, [](const std::string& n) { return n == "frames" || n == "f.log" || n == "filler"; });
        EXPECT_EQ(left, std::vector<std::string>{"earlier"}) << c.name << ": nothing half-made is left";
    }
}

namespace {

// A run with a record and a WAV in `folder` whose WAV name becomes a folder
// with something in it once the run is under way, so that only the WAV's
// final rename can fail.
ProgramRun run_whose_wav_cannot_be_put_in_place(const Folder& folder, const std::string& record)
{
    std::string log = folder / "f.log";
    RunSetup setup;
    setup.while_running = [&](int) {
        // A log of 2048 bytes shows that frames are being played, so the run has already accepted
        // its output names.
        EXPECT_TRUE(wait_for_file(log, 2048));
        // A file cannot be renamed onto a folder. Made now, the folder blocks only the last step;
        // one that stood there from the start is a case of its own in the table of failing
        // outputs.
        fs::create_directories(folder / "w.wav/inside");
    };
    return run_program_with(
        AFTERGLOW_EXE,
        {"--record", folder / record, "--wav", folder / "w.wav", "--frame-log", log, "--max-seconds", "2"}, setup);
}

}  // namespace

TEST(FailingOutputs, TheSecondOutputFailingToBePutInPlaceTakesTheFirstWithIt)
{
    Folder folder;
    ProgramRun run = run_whose_wav_cannot_be_put_in_place(folder, "r.mkv");
    EXPECT_EQ(run.exit_code, exit_no_device) << run.err;
    EXPECT_NE(run.err.find("cannot write " + folder / "w.wav: "), std::string::npos) << run.err;
    // r.mkv is missing although nothing was wrong with the record itself: the two outputs are put
    // in place together or not at all. The w.wav listed is the folder that blocked the WAV.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"f.log", "w.wav"}));
}

TEST(FailingOutputs, AFrameLogWhoseReaderGoesEndsTheRunQuietlyWithNothingHalfDone)
{
    Folder folder;
    std::string fifo = folder / "log.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    RunSetup setup;
    // Like `| head -1`: one line read, then the reader is gone.
    setup.while_running = [&](int) {
        int reader = ::open(fifo.c_str(), O_RDONLY);
        char c = 0;
        // Reads up to and including the first newline. Closing the reader afterwards makes the
        // run's next write to the FIFO raise SIGPIPE.
        while (::read(reader, &c, 1) == 1 && c != '\n') {}
        ::close(reader);
    };
    ProgramRun run =
        run_program_with(AFTERGLOW_EXE, {"--wav", folder / "w.wav", "--frame-log", fifo, "--max-seconds", "20"}, setup);
    // The run must end by the signal itself and not by an exit code, as a program does whose pipe
    // has been closed, and without a message.
    EXPECT_EQ(run.signal, SIGPIPE) << run.exit_code << " " << run.err;
    EXPECT_EQ(run.err, "");
    // The unfinished WAV has to be removed before the signal ends the process.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"log.fifo"}));
}

TEST(FailingOutputs, LinksThatLeadNowhereAreSaidForWhatTheyAreAndKept)
{
    Folder folder;
    // The targets are relative to the folder the links lie in, so loop-a and loop-b lead to each
    // other for ever, while to-nothing names a file that was never made.
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    fs::create_symlink("missing", folder / "to-nothing");
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{"--wav", folder / "loop-a", "--max-seconds", "1"},
         "cannot write " + folder / "loop-a: Too many levels of symbolic links"},
        {{"--headless", "--frames", folder / "to-nothing", "--max-seconds", "1"},
         "cannot create folder " + folder / "to-nothing: it is a link to missing, which does not exist"},
    };
    for (const Case& c : cases) {
        ProgramRun run = run_program_with(AFTERGLOW_EXE, c.args);
        EXPECT_EQ(run.exit_code, exit_no_device) << c.says << ": " << run.err;
        // The whole text is compared, so the message must give the reason that belongs to the link
        // and nothing more.
        EXPECT_EQ(run.err, "afterglow: " + c.says + "\n");
    }
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"loop-a", "loop-b", "to-nothing"}));
    // Following the links would find no file at all, so the link itself is examined: it must not
    // have been replaced by an output.
    EXPECT_TRUE(fs::is_symlink(folder / "loop-a"));
}

TEST(FailingOutputs, AnImmutableTargetIsRefusedBeforeTheShowStarts)
{
    Folder folder;
    std::ofstream(folder / "kept.wav") << "an earlier WAV";
    // A status other than 0 means that the file could not be marked, and the test is skipped
    // instead of failing on a system that cannot do it.
    if (std::system(("chattr +i " + folder / "kept.wav" + " 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no file can be marked immutable here (chattr +i needs root and a file system that has it)";
    ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--wav", folder / "kept.wav", "--max-seconds", "60"});
    // The mark is taken off before anything is checked, because an immutable file cannot be
    // deleted and the folder's destructor has to remove it.
    std::system(("chattr -i " + folder / "kept.wav").c_str());
    EXPECT_EQ(run.exit_code, exit_no_device) << run.err;
    EXPECT_EQ(run.err, "afterglow: cannot write " + folder / "kept.wav" +
                           ": Operation not permitted (the file is marked immutable or append-only)\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"kept.wav"});
}

TEST(SignalsThatEndTheRun, AWorkerStoppedBeforeItsSegmentsEndSaysSo)
{
    Folder folder;
    std::string segment = folder / "segment.nut";
    RunSetup setup;
    // A worker as the record in parts starts it: its segment named in the
    // environment, the rest of the command line the run's own.
    setup.environment = {"AFTERGLOW_PART=0 100000 " + segment};
    setup.while_running = [&](int pid) {
        // A single byte in the segment shows that the worker has begun to write. With its end at
        // frame 100000 it is then still far from done when the signal comes.
        EXPECT_TRUE(wait_for_file(segment, 1));
        ::kill(pid, SIGTERM);
    };
    ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--record", folder / "r.mkv", "--size", "320x200"}, setup);
    // A stopped worker ends with the code for a failure, not with exit_stopped: its segment is
    // only a piece of a record, and there is no shorter output to keep.
    EXPECT_EQ(run.exit_code, exit_no_device) << run.err;
    EXPECT_EQ(run.err, "afterglow: a worker of " + folder / "r.mkv" +
                           " was stopped by a signal before its segment's last frame\n");
}

TEST(FailingOutputs, ARecordIsPutInPlaceThroughALinkNeverOverIt)
{
    Folder folder;
    fs::create_directories(folder / "elsewhere");
    // The link's target does not exist yet, but its folder does, so the WAV can be created there.
    // Renaming a finished file onto the link's own name would replace the link and leave the
    // target missing.
    fs::create_symlink(folder / "elsewhere/tune.wav", folder / "link.wav");
    ProgramRun run = run_program_with(AFTERGLOW_EXE, {"--wav", folder / "link.wav", "--max-seconds", "1"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder / "link.wav"));
    EXPECT_TRUE(complete_wav(folder / "elsewhere/tune.wav"));
    // The names also show that no working file is left beside the link.
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"elsewhere", "link.wav"}));
}

TEST(SignalsThatEndTheRun, KeepWhatWasMadeUnderNamesOfItsOwnAndLeaveTheEarlierOutputs)
{
    // SIGINT and SIGTERM are the usual requests to stop; the other four would by default end the
    // process on the spot. All six must lead to the same orderly end.
    for (int signal : {SIGHUP, SIGQUIT, SIGUSR1, SIGALRM, SIGINT, SIGTERM}) {
        // Copied into a string at once, as the buffer strsignal returns may be overwritten by a
        // later call.
        std::string name = strsignal(signal);
        Folder folder;
        std::string log = folder / "f.log";
        // A good record and WAV of an earlier run, which a stopped run
        // must not replace.
        std::ofstream(folder / "r.mkv") << "the earlier record";
        std::ofstream(folder / "w.wav") << "the earlier WAV";
        RunSetup setup;
        setup.while_running = [&](int pid) {
            // Waits until the log holds 4096 bytes, so that enough frames have passed for the
            // record and the WAV to hold something worth keeping.
            EXPECT_TRUE(wait_for_file(log, 4096)) << name;
            ::kill(pid, signal);
        };
        // No time limit is given, so the run is still going when the signal arrives.
        ProgramRun run = run_program_with(
            AFTERGLOW_EXE,
            {"--record", folder / "r.mkv", "--wav", folder / "w.wav", "--frame-log", log, "--size", "320x200"}, setup);
        EXPECT_EQ(run.exit_code, exit_stopped) << name << ": " << run.err;
        // The kept files have .stopped put before their extension: r.mkv becomes r.stopped.mkv.
        // The message names both pairs, so the user learns where the new files are and that the
        // old ones were not touched.
        EXPECT_EQ(run.err, "afterglow: stopped by a signal before the end: the record so far is " +
                               folder / "r.stopped.mkv" + ", the WAV so far " + folder / "w.stopped.wav" + " (" +
                               folder / "r.mkv" + " and " + folder / "w.wav" + " left as before)\n")
            << name;
        EXPECT_EQ(folder.names(),
                  (std::vector<std::string>{"f.log", "r.mkv", "r.stopped.mkv", "w.stopped.wav", "w.wav"}))
            << name;
        EXPECT_TRUE(looks_like_a_video(folder / "r.stopped.mkv")) << name;
        EXPECT_TRUE(complete_wav(folder / "w.stopped.wav")) << name;
        // The earlier files hold a few bytes of text, so an unchanged size shows that no record or
        // WAV was written over them.
        EXPECT_EQ(fs::file_size(folder / "r.mkv"), std::string("the earlier record").size()) << name;
        EXPECT_EQ(fs::file_size(folder / "w.wav"), std::string("the earlier WAV").size()) << name;
    }
}

TEST(FailingOutputs, AWavThatCannotBePutInPlaceLeavesTheEarlierRecord)
{
    Folder folder;
    std::ofstream(folder / "old.mkv") << "the earlier record";
    // The record could be put in place without trouble, but the WAV cannot, so the file that
    // already has the record's name must survive.
    ProgramRun run = run_whose_wav_cannot_be_put_in_place(folder, "old.mkv");
    EXPECT_EQ(run.exit_code, exit_no_device) << run.err;
    EXPECT_NE(run.err.find("cannot write " + folder / "w.wav: "), std::string::npos) << run.err;
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"f.log", "old.mkv", "w.wav"}));
    std::ifstream in(folder / "old.mkv");
    // The contents are read because the list of names would look the same if the new record had
    // replaced the old one.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "the earlier record");
}

TEST(SignalsThatEndTheRun, InTheFirstMillisecondsLeaveEitherNothingOrCompleteOutputs)
{
    // The fixed seed gives the same sixteen delays in each run. What the program has reached by
    // then still depends on the machine, so the outcome of a trial is not fixed.
    std::mt19937 random(4);
    for (int trial = 0; trial < 16; ++trial) {
        Folder folder;
        RunSetup setup;
        // From 0 to 39999 microseconds, meant to fall into the program's start.
        int delay_us = static_cast<int>(random() % 40000);
        setup.while_running = [&](int pid) {
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            ::kill(pid, SIGHUP);
        };
        ProgramRun run = run_program_with(
            AFTERGLOW_EXE,
            {"--record", folder / "r.mkv", "--wav", folder / "w.wav", "--size", "320x200", "--max-seconds", "1"},
            setup);
        std::vector<std::string> names = folder.names();
        std::string name = "signal after " + std::to_string(delay_us) + " us";
        // Three endings are allowed. With code 0 the run got to its end, so both outputs must
        // stand under their real names and the WAV must be whole.
        if (run.exit_code == 0) {
            EXPECT_EQ(names, (std::vector<std::string>{"r.mkv", "w.wav"})) << name;
            EXPECT_TRUE(complete_wav(folder / "w.wav")) << name;
        } else if (run.exit_code == exit_stopped) {
            // Once the run reports that it was stopped, both outputs must be there under their
            // stopped names, even if the signal came before much was played.
            EXPECT_EQ(names, (std::vector<std::string>{"r.stopped.mkv", "w.stopped.wav"})) << name;
            EXPECT_TRUE(complete_wav(folder / "w.stopped.wav")) << name;
        } else {
            // Otherwise the signal itself ended the process, as SIGHUP does while a program has
            // not arranged to handle it. The run must not have made any file by then.
            EXPECT_EQ(run.signal, SIGHUP) << name << ": " << run.exit_code << " " << run.err;
            // The text after << is evaluated only when the check fails, so names[0] is never read
            // from an empty list.
            EXPECT_TRUE(names.empty()) << name << ": " << names.size() << " files, the first " << names[0];
        }
    }
}
