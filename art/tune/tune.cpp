// Builds the show's tune: renders the instruments, compiles the score and
// lays out the module with its fixed order table. Speed and tempo are set in
// the score's first row.
#include "tune.h"

#include <stdexcept>

#include "instruments.h"
#include "mod_module.h"
#include "score.h"

using namespace tune;

std::vector<uint8_t> make_tune()
{
    constexpr int pattern_count = 14;
    constexpr size_t sample_bytes = module_size - header_size - pattern_count * pattern_size;
    std::vector<Instrument> set = build_instruments(sample_bytes);
    std::vector<std::string> names;
    std::vector<int> notes;
    Module m;
    for (Instrument& i : set) {
        names.push_back(i.name);
        notes.push_back(i.default_note);
        m.samples.push_back(std::move(i.sample));
    }
    m.patterns = compile_score(score_text, names, notes);
    if (m.patterns.size() != pattern_count) throw std::logic_error("the score's pattern count is not the module's");
    m.orders = {0, 1, 2, 12, 3, 4, 5, 6, 13, 7, 8, 9, 10, 11};
    m.restart = 0;
    return write_module(m);
}
