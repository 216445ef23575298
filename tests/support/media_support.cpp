// Capture test helpers: the executable through a shell that keeps its
// standard error, ffprobe and ffmpeg for the media files, libpng for
// pictures.
#include "tests/support/media_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <png.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Drives the executable, ffmpeg and ffprobe as child processes and turns what they leave behind
// into plain values for tests to compare. Media helpers build a command line with quoted file
// names, pass it to shell_output, and parse its text or read back a scratch file written beside
// the input. Runs of the executable go through run_program instead, which captures standard output
// and the exit code. PNG files are read in-process with libpng. Most failures show up as empty
// results rather than errors, so a test should check that it got something.
std::string shell_quoted(const std::string& text)
{
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string read_text(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, just as an empty file does.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

namespace {

// The process id keeps test processes that run side by side apart; within one process the same
// name gives the same folder.
std::string scratch_path(const std::string& name)
{
    return (fs::path(::testing::TempDir()) / ("afterglow-" + name + "-" + std::to_string(::getpid()))).string();
}

}  // namespace

ScratchFolder::ScratchFolder(const std::string& name) : path(scratch_path(name))
{
    // An earlier process with the same id may have left a folder here, so it is cleared first to
    // start empty.
    fs::remove_all(path);
    fs::create_directories(path);
}

ScratchFolder::~ScratchFolder()
{
    // With an error code a failed removal is ignored; an exception leaving a destructor would end
    // the whole test program.
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

std::vector<std::string> files_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // The directory iterator gives entries in no fixed order, so they are sorted to make
    // comparisons repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

RunResult run_afterglow(const std::string& folder, const std::vector<std::string>& args, const std::string& path)
{
    std::string errors = fs::path(::testing::TempDir()) / ("afterglow-stderr-" + std::to_string(::getpid()));
    // The shell keeps standard error apart and sets the folder and PATH.
    // clang-format off
    std::vector<std::string> shell = {"-c", "err=$1; dir=$2; path=$3; shift 3; cd \"$dir\" || exit 99; "
                                            "if [ -n \"$path\" ]; then PATH=$path; export PATH; fi; exec \"$@\" 2>\"$err\"",
                                      "sh", errors, folder, path, AFTERGLOW_EXE};
    // clang-format on
    shell.insert(shell.end(), args.begin(), args.end());
    // The word sh fills $0, so the three paths are $1 to $3, and after the shift "$@" is the
    // executable with its arguments, needing no quoting. Because of exec the program replaces the
    // shell and its exit code comes back unchanged; 99 is the shell's own answer when the folder
    // cannot be entered.
    ChildResult child = run_program("/bin/sh", shell);
    RunResult result;
    result.exit_code = child.exit_code;
    result.output = child.output;
    result.errors = read_text(errors);
    fs::remove(errors);
    return result;
}

ChildResult run_in_window(const std::string& display, const std::string& path, const std::vector<std::string>& args,
                          const std::function<void(int pid)>& watch)
{
    if (display.empty()) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::unsetenv("DISPLAY");
    } else {
        ::unsetenv("SDL_VIDEODRIVER");
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    // run_program copies this process's environment for the child before it forks, so the
    // variables must be set by now. They are removed afterwards, not put back to earlier values.
    ChildResult child = run_program(path, args, watch);
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILE"}) ::unsetenv(name);
    return child;
}

// The command's exit status is dropped and its standard error is not captured, so a command that
// fails or cannot start shows only as missing text.
std::string shell_output(const std::string& command)
{
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    ::pclose(pipe);
    return text;
}

// The framemd5 output has header lines starting with # and then one comma-separated line per frame
// with the hash last. Everything after the last comma is kept, padding included, so compare
// digests only with others from here.
std::vector<std::string> frame_digests(const std::string& file)
{
    std::string text = shell_output("ffmpeg -v error -nostdin -i " + shell_quoted(file) + " -map 0:v:0 -f framemd5 -");
    std::vector<std::string> digests;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] != '#') digests.push_back(line.substr(line.rfind(',') + 1));
    return digests;
}

std::map<std::string, std::map<std::string, std::string>> probe_streams(const std::string& file)
{
    std::string text = shell_output(
        "ffprobe -v error -count_frames -show_entries "
        "stream=codec_type,codec_name,width,height,avg_frame_rate,nb_read_frames,"
        "sample_rate,channels,duration,pix_fmt,profile,level:stream_tags=DURATION -of compact " +
        shell_quoted(file));
    std::map<std::string, std::map<std::string, std::string>> streams;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::map<std::string, std::string> fields;
        std::istringstream parts(line);
        std::string part;
        while (std::getline(parts, part, '|')) {
            size_t eq = part.find('=');
            // The leading word of a compact line has no equals sign and is skipped:
            // stream|codec_type=video|width=320 gives two fields. The split is at the first equals
            // sign, so a value may contain more.
            if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
        }
        // Two streams of the same type share a key, and the later one replaces the earlier.
        if (fields.count("codec_type")) streams[fields["codec_type"]] = fields;
    }
    return streams;
}

double rational(const std::string& text)
{
    double num = 0, den = 1;
    // A plain 60 matches once and keeps the denominator 1, giving 60; 125875/1796 gives about
    // 70.086; text without a number, or 0/0, gives 0.
    if (std::sscanf(text.c_str(), "%lf/%lf", &num, &den) < 1 || den == 0) return 0;
    return num / den;
}

std::vector<uint8_t> decoded_video(const std::string& file)
{
    std::string out = file + ".rgb";
    // Raw rgb24 has no headers, so frame n starts at n x width x height x 3. If ffmpeg writes no
    // file, the bytes come back empty and the removal does nothing.
    shell_output("ffmpeg -v error -nostdin -y -i " + shell_quoted(file) + " -map 0:v:0 -f rawvideo -pix_fmt rgb24 " +
                 shell_quoted(out));
    std::vector<uint8_t> bytes = file_bytes(out);
    fs::remove(out);
    return bytes;
}

std::vector<int16_t> decoded_audio(const std::string& file)
{
    std::string out = file + ".pcm";
    shell_output("ffmpeg -v error -nostdin -y -i " + shell_quoted(file) + " -map 0:a:0 -f s16le -c:a pcm_s16le " +
                 shell_quoted(out));
    std::vector<uint8_t> bytes = file_bytes(out);
    fs::remove(out);
    std::vector<int16_t> samples(bytes.size() / 2);
    // The samples are stored low byte first and joined by hand, whatever the machine's own order:
    // 0x34, 0x12 gives 0x1234, and 0xFF, 0xFF gives -1. An odd last byte is dropped.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

namespace {

// libpng reports errors by jumping back here, so the file is opened and
// closed outside.
Png read_png_file(FILE* file)
{
    Png picture;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first; an error in a libpng call below comes back here with a nonzero
    // value, and the caller gets an empty picture.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Png{};
    }
    png_init_io(png, file);
    png_read_info(png, info);
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    picture.indexed = png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
    if (picture.indexed) {
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        // A file may hold fewer than 256 colours; the rest stay black. Colour 2 lands in bytes 6
        // to 8.
        picture.palette.assign(768, 0);
        for (int i = 0; i < count && i < 256; ++i) {
            picture.palette[size_t(3 * i)] = colours[i].red;
            picture.palette[size_t(3 * i + 1)] = colours[i].green;
            picture.palette[size_t(3 * i + 2)] = colours[i].blue;
        }
    }
    // No conversion is asked of libpng, so rows keep the file's own depth: 320 pixels of 8-bit RGB
    // take 960 bytes, while a 4-bit indexed picture packs two indices in a byte.
    size_t row_bytes = png_get_rowbytes(png, info);
    picture.pixels.resize(row_bytes * size_t(picture.height));
    for (int y = 0; y < picture.height; ++y) png_read_row(png, picture.pixels.data() + size_t(y) * row_bytes, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return picture;
}

}  // namespace

Png read_png(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return Png{};
    Png picture = read_png_file(file);
    std::fclose(file);
    return picture;
}

std::vector<uint8_t> file_bytes(const std::string& path)
{
    std::string text = read_text(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}
