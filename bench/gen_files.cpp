// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
// Writes COUNT small files into the folder OUTPUT, each a short mail holding one address
// that no other file holds: a mail folder stored one message per file, the case in which a
// scan's cost must grow with the files and not with files times list.
//
//   gen_files OUTPUT [COUNT=60000]
#include "serialletters.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <sys/stat.h>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT [COUNT=60000]\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    const std::size_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 60000;
    if (mkdir(folder.c_str(), 0755) != 0) {
        std::perror(folder.c_str());
        return 1;
    }
    static const char *const names[]
        = {"john", "mary", "peter", "anna", "james", "linda", "robert", "susan"};
    for (std::size_t i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/%08zu.eml", i);
        const std::string address
            = std::string(names[i % 8]) + ".sender" + bench::letters(i) + "@example.com";
        const std::string mail = "Subject: note " + std::to_string(i) + "\nFrom: \"" + names[i % 8]
            + "\" <" + address
            + ">\nDate: Mon, 12 Feb 2024 10:22:33 +0100\n\nThanks for the report,"
              " see you at the meeting tomorrow.\n";
        std::FILE *file = std::fopen((folder + name).c_str(), "wb");
        if (!file || std::fwrite(mail.data(), 1, mail.size(), file) != mail.size()
            || std::fclose(file) != 0) {
            std::perror((folder + name).c_str());
            return 1;
        }
    }
    return 0;
}
