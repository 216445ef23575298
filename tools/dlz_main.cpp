// The dlz command-line tool; see dlz_tool.h for what it does.
#include "tools/dlz_tool.h"

int main(int argc, char** argv) { return dlz_tool(argc, argv); }
