// Writes the show's tune to a file for listening: `tune_tool out.mod`.
#include <cstdio>
#include <vector>

#include "tune.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tune_tool out.mod\n");
    return 2;
  }
  std::vector<uint8_t> mod = make_tune();
  FILE* f = std::fopen(argv[1], "wb");
  if (!f || std::fwrite(mod.data(), 1, mod.size(), f) != mod.size() || std::fclose(f) != 0) {
    std::fprintf(stderr, "tune_tool: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
