// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/overflowfiles.h"

#include "harvest/scansession.h"

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <utility>

namespace trawlix {

namespace {

using FileId = std::pair<dev_t, ino_t>;

// "File" + a number from 1 + ".txt", as overflowFileName() makes them.
bool isOverflowName(const QByteArray &name)
{
    // Accepts only a name made of "File", one or more decimal digits that do not start with "0",
    // and ".txt": "File12.txt" gives the digits "12", while "File.txt", "File0.txt", "File01.txt"
    // and "File1a.txt" are all rejected.
    if (!name.startsWith("File") || !name.endsWith(".txt"))
        return false;
    const QByteArray number = name.mid(4, name.size() - 8);
    return !number.isEmpty() && number.front() != '0'
        && std::all_of(number.cbegin(), number.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

// The overflow file names in `folder` now, by the identity of what they lead to.
std::map<FileId, QByteArray> existingOverflowFiles(const QByteArray &folder)
{
    // An empty map when the folder cannot be opened, so that no existing overflow file is found
    // there.
    std::map<FileId, QByteArray> files;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return files;
    while (const dirent *entry = ::readdir(dir)) {
        // fstatat with flags 0 follows links, so a link named like an overflow file is keyed by
        // the file it leads to; an entry whose stat fails is left out, and of two names for one
        // file emplace keeps the first that readdir gives.
        struct stat status;
        if (isOverflowName(entry->d_name)
            && ::fstatat(::dirfd(dir), entry->d_name, &status, 0) == 0)
            files.emplace(FileId{status.st_dev, status.st_ino}, QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return files;
}

} // namespace

QByteArray overflowFilePath(const QByteArray &folder, int n)
{
    return (folder.endsWith('/') ? folder : folder + '/') + overflowFileName(n).toLatin1();
}

std::optional<OverflowClash> findOverflowClash(const QByteArray &folder,
                                               const QList<QByteArray> &inputs,
                                               const QByteArray &output)
{
    // When the folder itself cannot be stat'd, no clash is reported at all.
    struct stat folderStatus;
    if (::stat(folder.constData(), &folderStatus) != 0)
        return std::nullopt;
    const std::map<FileId, QByteArray> existing = existingOverflowFiles(folder);
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';

    // The overflow file that `path` is, if any.
    const auto pageAt = [&](const QByteArray &path) -> std::optional<QByteArray> {
        struct stat status;
        // A path that exists clashes only if its device and inode are those of an overflow file
        // already in the folder, whatever name the path uses.
        if (::stat(path.constData(), &status) == 0) {
            const auto found = existing.find(FileId{status.st_dev, status.st_ino});
            return found == existing.end() ? std::nullopt : std::optional(prefix + found->second);
        }
        // A path that does not exist yet is split into folder and name: "out" gives ".", "/out"
        // gives "/", "d/File2.txt" gives "d". It clashes when the name looks like an overflow name
        // and that folder is the same directory as `folder`.
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray name = path.mid(slash + 1);
        const QByteArray parent = slash < 0 ? QByteArray(".")
            : slash == 0                    ? QByteArray("/")
                                            : path.left(slash);
        struct stat parentStatus;
        if (isOverflowName(name) && ::stat(parent.constData(), &parentStatus) == 0
            && parentStatus.st_dev == folderStatus.st_dev
            && parentStatus.st_ino == folderStatus.st_ino)
            return prefix + name;
        return std::nullopt;
    };

    // The output is looked at first, so a clash with it is the one reported even when an input
    // clashes too.
    if (!output.isEmpty()) {
        if (const std::optional<QByteArray> page = pageAt(output))
            return OverflowClash{*page, output, true};
    }
    for (const QByteArray &input : inputs) {
        if (const std::optional<QByteArray> page = pageAt(input))
            return OverflowClash{*page, input, false};
    }
    return std::nullopt;
}

} // namespace trawlix
