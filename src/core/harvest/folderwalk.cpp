// SPDX-FileCopyrightText: 2026 Norvane Software
// SPDX-License-Identifier: GPL-3.0-or-later
#include "harvest/folderwalk.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace trawlix {

namespace {

// A folder's identity, whatever path leads to it.
using FolderId = std::pair<dev_t, ino_t>;

FolderId idOf(const struct stat &status)
{
    return {status.st_dev, status.st_ino};
}

// A name in a folder as it was looked at while the folder was open.
struct Child
{
    QByteArray name;
    bool looked = false; // false: it could not be looked at (vanished, a dangling link)
    bool link = false;
    struct stat status
    {}; // of the link's target when followed
};

class FolderWalk
{
public:
    FolderWalk(bool followLinks, QList<WalkEntry> &entries)
        : m_followLinks(followLinks)
        , m_entries(entries)
    {}

    void walk(const QByteArray &folder, const FolderId &id);

private:
    bool readChildren(const QByteArray &folder, std::vector<Child> *children) const;

    const bool m_followLinks;
    QList<WalkEntry> &m_entries;
    std::vector<FolderId> m_ancestors; // the folders being walked, outermost first
    std::set<FolderId> m_walked;
};

bool FolderWalk::readChildren(const QByteArray &folder, std::vector<Child> *children) const
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    const int fd = ::dirfd(dir);
    bool ok = true;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        Child child;
        child.name = QByteArray(entry->d_name);
        if (child.name == "." || child.name == "..")
            continue;
        // Looked at through the open folder: no path to resolve again for every name.
        child.looked = ::fstatat(fd, entry->d_name, &child.status, AT_SYMLINK_NOFOLLOW) == 0;
        if (child.looked && S_ISLNK(child.status.st_mode)) {
            child.link = true;
            if (m_followLinks)
                child.looked = ::fstatat(fd, entry->d_name, &child.status, 0) == 0;
        }
        children->push_back(std::move(child));
    }
    ::closedir(dir);
    std::sort(children->begin(), children->end(),
              [](const Child &a, const Child &b) { return a.name < b.name; });
    return ok;
}

void FolderWalk::walk(const QByteArray &folder, const FolderId &id)
{
    if (std::find(m_ancestors.cbegin(), m_ancestors.cend(), id) != m_ancestors.cend()) {
        m_entries.append({folder, WalkEntry::Kind::LinkLoop});
        return;
    }
    // Links that all lead to one folder would otherwise walk it once per way in, which
    // grows exponentially with folders that each link twice to the next.
    if (!m_walked.insert(id).second)
        return;
    std::vector<Child> children;
    if (!readChildren(folder, &children)) {
        m_entries.append({folder, WalkEntry::Kind::Unreadable});
        return;
    }
    m_ancestors.push_back(id);
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const Child &child : children) {
        const QByteArray path = prefix + child.name;
        if (child.link && !m_followLinks)
            continue;
        if (!child.looked)
            m_entries.append(
                {path, WalkEntry::Kind::File}); // vanished or dangling: reading it says so
        else if (S_ISDIR(child.status.st_mode))
            walk(path, idOf(child.status));
        else if (S_ISREG(child.status.st_mode))
            m_entries.append({path, WalkEntry::Kind::File});
    }
    m_ancestors.pop_back();
}

} // namespace

QList<WalkEntry> walkFolder(const QByteArray &folder, bool followLinks)
{
    QList<WalkEntry> entries;
    struct stat status;
    if (::stat(folder.constData(), &status) != 0) {
        entries.append({folder, WalkEntry::Kind::Unreadable});
        return entries;
    }
    FolderWalk(followLinks, entries).walk(folder, idOf(status));
    return entries;
}

} // namespace trawlix
