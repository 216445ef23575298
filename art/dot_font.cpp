// The 5 x 7 dot font of the text pictures, and the routine that lays a line
// of text into a coverage picture with rounded dots. Writes only the
// coverage it is given.
#include <algorithm>
#include <cmath>
#include <map>

#include "art/art.h"

namespace {

// Turns a string into anti-aliased dots by asking, for sample points inside each pixel, which
// letter, column and row they fall in and whether that dot is lit. draw_text takes its extent from
// text_width, which counts one blank column between letters, and looks dots up through dot_lit in
// the glyph table. Sizes are in cells, one cell being the square of pixels that holds one dot.
constexpr int glyph_width = 5;
constexpr int glyph_height = 7;

// Each glyph is seven rows of five columns; '#' is a lit dot.
const std::map<char, const char*>& glyphs()
{
    // Built on the first call and only read afterwards, so later lookups share one table.
    static const std::map<char, const char*> table = {
        {'A', ".###.#...##...#######...##...##...#"}, {'B', "####.#...##...#####.#...##...#####."},
        {'C', ".###.#...##....#....#....#...#.###."}, {'D', "####.#...##...##...##...##...#####."},
        {'E', "######....#....####.#....#....#####"}, {'F', "######....#....####.#....#....#...."},
        {'G', ".###.#...##....#.####...##...#.####"}, {'H', "#...##...##...#######...##...##...#"},
        {'I', ".###...#....#....#....#....#...###."}, {'J', "..###...#....#....#....#.#..#..##.."},
        {'K', "#...##..#.#.#..##...#.#..#..#.#...#"}, {'L', "#....#....#....#....#....#....#####"},
        {'M', "#...###.###.#.##.#.##...##...##...#"}, {'N', "#...###..##.#.##..###...##...##...#"},
        {'O', ".###.#...##...##...##...##...#.###."}, {'P', "####.#...##...#####.#....#....#...."},
        {'Q', ".###.#...##...##...##.#.##..#..##.#"}, {'R', "####.#...##...#####.#.#..#..#.#...#"},
        {'S', ".#####....#.....###.....#....#####."}, {'T', "#####..#....#....#....#....#....#.."},
        {'U', "#...##...##...##...##...##...#.###."}, {'V', "#...##...##...##...##...#.#.#...#.."},
        {'W', "#...##...##...##.#.##.#.##.#.#.#.#."}, {'X', "#...##...#.#.#...#...#.#.#...##...#"},
        {'Y', "#...##...#.#.#...#....#....#....#.."}, {'Z', "#####....#...#...#...#...#....#####"},
        {'0', ".###.#...##..###.#.###..##...#.###."}, {'1', "..#...##....#....#....#....#...###."},
        {'2', ".###.#...#....#..##..#...#....#####"}, {'3', ".###.#...#....#..##.....##...#.###."},
        {'4', "...#...##..#.#.#..#.#####...#....#."}, {'5', "######....####.....#....##...#.###."},
        {'6', "..##..#...#....####.#...##...#.###."}, {'7', "#####....#...#...#...#....#....#..."},
        {'8', ".###.#...##...#.###.#...##...#.###."}, {'9', ".###.#...##...#.####....#...#..##.."},
        {'.', "..........................##...##.."}, {',', ".....................##....#...#..."},
        {'!', "..#....#....#....#....#.........#.."}, {'-', "................###................"},
        {'&', ".##..#..#.#.#...#...#.#.##..#..##.#"}, {':', "......##...##........##...##......."},
        {'\'', "..#....#...#......................."}, {'+', ".......#....#..#####..#....#......."},
        {'?', ".###.#...#....#...#...#.........#.."}, {'/', "....#....#...#...#...#...#....#...."},
    };
    return table;
}

bool dot_lit(char c, int column, int row)
{
    auto found = glyphs().find(c);
    // A character without a glyph, such as a space or a lower-case letter, draws nothing but still
    // takes up its full width.
    if (found == glyphs().end()) {
        return false;
    }
    const char* rows = found->second;
    // Rows are stored end to end: row 3, column 2 is index 17, the middle of the bar of 'A'.
    int index = row * glyph_width + column;
    return index < static_cast<int>(std::char_traits<char>::length(rows)) && rows[index] == '#';
}

}  // namespace

int text_width(const std::string& text, int cell)
{
    int n = static_cast<int>(text.size());
    // Each letter takes six columns, less the gap after the last: two letters at cell 4 are (2 * 6
    // - 1) * 4 = 44 pixels. Empty text is handled apart, as the formula would give -cell.
    return n == 0 ? 0 : (n * (glyph_width + 1) - 1) * cell;
}

void draw_text(Coverage& coverage, const std::string& text, int centre_x, int top, int cell)
{
    constexpr int samples = 4;
    int left = centre_x - text_width(text, cell) / 2;
    int height = glyph_height * cell;
    // A dot covers its cell less a small gap, with corners rounded by a
    // radius of a third of the cell, so large text reads as dots joined.
    double gap = cell >= 4 ? 0.5 : 0.0;
    double radius = cell / 3.0;
    // Clipping both loops to the picture lets text hang over an edge without writing outside the
    // coverage.
    for (int y = std::max(0, top); y < std::min(picture_height, top + height); ++y) {
        for (int x = std::max(0, left); x < std::min(picture_width, left + text_width(text, cell)); ++x) {
            int hits = 0;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Sample position in pixels from the text's top left corner, at the centre of
                    // one of 4 x 4 sub-squares.
                    double px = x + (sx + 0.5) / samples - left;
                    double py = y + (sy + 0.5) / samples - top;
                    int cx = static_cast<int>(std::floor(px / cell));
                    int cy = static_cast<int>(std::floor(py / cell));
                    int letter = cx / (glyph_width + 1);
                    int column = cx % (glyph_width + 1);
                    // Column 5 is the gap between letters; it must be ruled out before dot_lit,
                    // where it would index the first dot of the next row.
                    if (letter >= static_cast<int>(text.size()) || column == glyph_width ||
                        !dot_lit(text[letter], column, cy)) {
                        continue;
                    }
                    double fx = px - cx * cell, fy = py - cy * cell;
                    // Distance from the sample to an inner square that, grown by the radius, gives
                    // the rounded dot. At cell 6 the inner square runs from 2.5 to 3.5 and the
                    // radius is 2: a sample at (0.625, 3.125) is 1.875 away and hits, one at
                    // (0.625, 0.625) is about 2.65 away and misses.
                    double ex = std::max({gap + radius - fx, fx - (cell - gap - radius), 0.0});
                    double ey = std::max({gap + radius - fy, fy - (cell - gap - radius), 0.0});
                    if (ex * ex + ey * ey <= radius * radius) {
                        ++hits;
                    }
                }
            }
            float& c = coverage.at(x, y);
            // Eight hits of sixteen give 0.5. Taking the maximum keeps ink already drawn here, so
            // overlapping lines neither erase each other nor add up past 1.
            c = std::max(c, hits / static_cast<float>(samples * samples));
        }
    }
}
