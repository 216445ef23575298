// The dlz command-line tool: pack, unpack and info on real files, one-line
// refusals with a non-zero exit for anything that does not hold up, and
// no crash on any input.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/dlz_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

// `exit_code` is -1 when the command was ended by a signal, and `crashed` is then true.
struct ToolRun {
    int exit_code;
    bool crashed;
    std::string output;  // standard output and standard error together
};

// The arguments go through the shell as one unquoted string, so paths must hold no spaces or shell
// characters. popen reads only standard output, hence the redirection that merges the error stream
// into it.
ToolRun dlz(const std::string& args)
{
    std::string command = std::string(DLZ_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, WIFSIGNALED(status), output};
}

class DlzTool : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share the name, so TearDown must empty it for the next.
    fs::path dir = fs::temp_directory_path() / ("dlz_tool_test_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const Bytes& bytes)
    {
        fs::path p = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are on file
        // before the tool is given the path.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    Bytes read(const std::string& name)
    {
        // A file that cannot be opened reads as empty, so a missing output shows up as a mismatch
        // in the comparison.
        std::ifstream in(dir / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::string path(const std::string& name) { return (dir / name).string(); }
};

// The same 30000 bytes on every call, and the tests below repeat that length as a number. The
// largest square, 29999 * 29999, still fits in an int.
Bytes sample_input()
{
    Bytes in;
    for (int i = 0; i < 30000; ++i) in.push_back(static_cast<uint8_t>((i * i) >> 7 ^ (i % 251)));
    return in;
}

// True when the first newline is also the last character. The empty check is needed: size() - 1
// would wrap to npos, which is what find returns for an empty text.
bool one_line(const std::string& text) { return !text.empty() && text.find('\n') == text.size() - 1; }

}  // namespace

TEST_F(DlzTool, PacksAndUnpacksAFile)
{
    Bytes in = sample_input();
    std::string source = file("in.bin", in);
    ASSERT_EQ(dlz("pack " + source + " " + path("in.dlz")).exit_code, 0);
    ASSERT_EQ(dlz("unpack " + path("in.dlz") + " " + path("out.bin")).exit_code, 0);
    EXPECT_TRUE(read("out.bin") == in);
    ToolRun info = dlz("info " + path("in.dlz"));
    EXPECT_EQ(info.exit_code, 0);
    EXPECT_NE(info.output.find("unpacked length: 30000 bytes"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("verifies:        yes"), std::string::npos) << info.output;
}

TEST_F(DlzTool, RefusesWhatDoesNotHoldUpInOneLine)
{
    Bytes good = dlz_pack(sample_input());
    // The first two cases flip a bit in the header itself: byte 12 is in the check value, byte 10
    // in the packed length. The damaged payloads further down are wrapped anew from byte 17, where
    // the payload starts, so their headers agree with them and the decoder has to find the fault.
    Bytes bad_check = good;
    bad_check[12] ^= 0x01;
    Bytes bad_length = good;
    bad_length[10] ^= 0x01;
    Bytes trailing = good;
    trailing.push_back(0);
    Bytes cut = good;
    cut.resize(good.size() - 5);
    // The payload is intact but the header promises one byte fewer than the 30000 it decodes to.
    Bytes wrong_unpacked = dlz_make_container(Bytes(good.begin() + 17, good.end()), 29999);
    struct Case {
        const char* name;
        std::string args;
        const char* says;
    };
    // The input files are written while this table is built, so all exist before the first run.
    // All cases that write name the same output, `o`, which must still be absent after each.
    const Case cases[] = {
        {"check value", "unpack " + file("a", bad_check) + " " + path("o"), "check value"},
        {"packed length", "unpack " + file("b", bad_length) + " " + path("o"), "packed length"},
        // clang-format off
        {"bytes after the end code", "unpack " + file("c", dlz_make_container(Bytes(trailing.begin() + 17, trailing.end()), 30000)) + " " + path("o"), "after its end code"},
        {"cut short", "unpack " + file("d", dlz_make_container(Bytes(cut.begin() + 17, cut.end()), 30000)) + " " + path("o"), "ends before"},
        // clang-format on
        {"unpacked length", "unpack " + file("e", wrong_unpacked) + " " + path("o"), "past the unpacked length"},
        {"not a container", "unpack " + file("f", Bytes(100, 7)) + " " + path("o"), "not a dlz container"},
        {"empty file", "unpack " + file("g", {}) + " " + path("o"), "not a dlz container"},
        {"header only", "info " + file("h", Bytes(good.begin(), good.begin() + 12)), "cut short"},
        {"missing file", "unpack " + path("nothing") + " " + path("o"), "cannot read"},
        {"input over the limit", "pack " + file("i", Bytes(dlz_max_input + 1, 0)) + " " + path("o"), "over the limit"},
    };
    for (const Case& c : cases) {
        ToolRun r = dlz(c.args);
        EXPECT_EQ(r.exit_code, 1) << c.name << ": " << r.output;
        EXPECT_TRUE(one_line(r.output)) << c.name << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << ": " << r.output;
        EXPECT_FALSE(fs::exists(path("o"))) << c.name;
    }
    // Wrong usage exits with 2, a refused file with 1.
    EXPECT_EQ(dlz("").exit_code, 2);
    EXPECT_EQ(dlz("unpack onlyone").exit_code, 2);
}

TEST_F(DlzTool, NeverCrashesOnDamagedContainers)
{
    Bytes good = dlz_pack(sample_input());
    std::mt19937 random(5);
    // Many damaged copies through the same checks the tool runs, then a few
    // through the tool itself.
    for (int trial = 0; trial < 2000; ++trial) {
        Bytes damaged = good;
        int flips = 1 + static_cast<int>(random() % 4);
        // Only payload bytes are replaced, from offset 17 on. A random byte may equal the old one,
        // so some copies change less than `flips` suggests.
        for (int f = 0; f < flips; ++f) damaged[17 + random() % (damaged.size() - 17)] = static_cast<uint8_t>(random());
        // Every third copy is also cut, to a payload of anything from zero bytes to one less than
        // the full length.
        if (trial % 3 == 0) damaged.resize(17 + random() % (damaged.size() - 17));
        // Recomputing the header makes the damage reach the decoder.
        Bytes rewrapped = dlz_make_container(Bytes(damaged.begin() + 17, damaged.end()), 30000);
        DlzCheck check = dlz_check(rewrapped);
        // Damage can still decode, for instance when only a literal's value changed, so a
        // container that verifies is checked for its length and not for its content.
        if (check.verifies) {
            EXPECT_EQ(check.output.size(), 30000u);
        }
    }
    for (int trial = 0; trial < 8; ++trial) {
        Bytes damaged = good;
        // An XOR with a value other than zero always changes the byte, unlike the random
        // replacement above.
        damaged[17 + random() % (damaged.size() - 17)] ^= 0x5A;
        ToolRun r = dlz("unpack " + file("x", dlz_make_container(Bytes(damaged.begin() + 17, damaged.end()), 30000)) +
                        " " + path("y"));
        EXPECT_FALSE(r.crashed) << r.output;
        // A shell that outlives a crashed tool reports 128 plus the signal number as an ordinary
        // exit code; this check catches that case, where `crashed` stays false.
        EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 1) << r.output;
    }
}

TEST_F(DlzTool, AWriteThatFailsSaysWhyAndLeavesNothing)
{
    std::string container = file("in.dlz", dlz_pack(sample_input()));
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "closed");
    // Read and search permission remain, so the tool can look inside the folder but not create a
    // file there.
    fs::permissions(dir / "closed", fs::perms::owner_read | fs::perms::owner_exec);
    struct Case {
        const char* name;
        std::string out;
        const char* says;
    };
    std::vector<Case> cases = {
        {"a folder", path("folder"), "Is a directory"},
        {"a full device", "/dev/full", "No space left on device"},
        {"a missing folder", path("none/out.bin"), "No such file or directory"},
    };
    // Root writes into a folder without write permission all the same.
    if (::geteuid() != 0) cases.push_back({"a read-only folder", path("closed/out.bin"), "Permission denied"});
    for (const Case& c : cases) {
        ToolRun r = dlz("unpack " + container + " " + c.out);
        EXPECT_EQ(r.exit_code, 1) << c.name << ": " << r.output;
        EXPECT_TRUE(one_line(r.output)) << c.name << ": " << r.output;
        // The message must name the output as it was given and end with the system's own reason.
        EXPECT_NE(r.output.find("cannot write " + c.out + ": " + c.says), std::string::npos)
            << c.name << ": " << r.output;
    }
    EXPECT_TRUE(fs::is_empty(dir / "folder"));
    // Write permission comes back before the checks, so that TearDown can delete the folder even
    // if something was left in it.
    fs::permissions(dir / "closed", fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(dir / "closed"));
    // The container is the only plain file that belongs here; a partial output or a temporary file
    // with another extension fails.
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension(), entry.is_directory() ? "" : ".dlz") << entry.path();
}

TEST_F(DlzTool, WritesThroughALinkAndIntoADevice)
{
    Bytes in = sample_input();
    std::string container = file("in.dlz", dlz_pack(in));
    // The target is relative to the link's own folder and does not exist yet, so the tool has to
    // create it through the link.
    fs::create_symlink("target.bin", dir / "link.bin");
    ASSERT_EQ(dlz("unpack " + container + " " + path("link.bin")).exit_code, 0);
    // is_symlink looks at the link itself. Writing a new file and renaming it over the link would
    // fail here, though the content might be right.
    EXPECT_TRUE(fs::is_symlink(dir / "link.bin"));
    EXPECT_TRUE(read("target.bin") == in);
    ToolRun r = dlz("unpack " + container + " /dev/null");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    // The device must still be a device afterwards, not replaced by a plain file.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
