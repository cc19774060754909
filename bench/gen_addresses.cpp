// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes COUNT distinct addresses, one per line, in a shuffled order, some with capitals:
// the worst case for a working list (every address new, no two alike in any letter case).
//
//   gen_addresses OUTPUT [COUNT=2000000]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <random>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT [COUNT=2000000]\n", argv[0]);
        return 2;
    }
    const std::size_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 2000000;
    static const char *const first[]
        = {"john", "mary", "peter", "anna", "james", "linda", "robert", "susan"};
    static const char *const last[]
        = {"smith", "jones", "miller", "davis", "garcia", "wilson", "moore"};
    static const char *const domains[]
        = {"example.com", "example.org", "mail.example.net", "example.zz"};
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::mt19937_64 random(77);
    std::shuffle(order.begin(), order.end(), random);
    std::FILE *file = std::fopen(argv[1], "wb");
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    for (std::uint32_t n : order) {
        // Letters only, so the default character set (no digits) keeps the whole address.
        std::string tag;
        std::uint32_t rest = n;
        for (int i = 0; i < 5; ++i, rest /= 26)
            tag += char('a' + rest % 26);
        std::string line = std::string(first[n % 8]) + "." + last[(n / 8) % 7] + tag + "@"
            + domains[(n / 56) % 4];
        if (n % 5 == 0)
            line[0] = char(line[0] - 32);
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), file);
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
