// Converts a dictionary file into its data file in memory, several times,
// and prints the best speed in bytes of input per second.
//   dictionary-convert-bench FILE CODE_PAGE [RUNS]
#include "desktop/DictionaryText.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: dictionary-convert-bench FILE CODE_PAGE [RUNS]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::string input((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    UINT code_page = static_cast<UINT>(std::atoi(argv[2]));
    int runs = argc > 3 ? std::atoi(argv[3]) : 3;
    double best = 1e30;
    std::string out;
    for (int i = 0; i < runs; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (ConvertDictionaryText(input, code_page, out) != ConversionResult::Done) {
            std::fprintf(stderr, "the file does not convert\n");
            return 1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%zu bytes in %.3f s: %.1f MB/s (data file %zu bytes)\n", input.size(), best, input.size() / best / 1e6,
        out.size());
    return 0;
}
