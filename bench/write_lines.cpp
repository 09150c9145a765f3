// SPDX-License-Identifier: MIT
// The floor for lastcoin's output: writes what it wrote (a whole session, or the menu) to
// standard output with one write per line.
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    std::ifstream file(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        if (write(1, text.data() + start, end - start) < 0)
            return 1;
        start = end;
    }
}
