#include "cli/scanjobs.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace trawlix::cli {

namespace {

// A folder's identity, to recognise a link that leads back to a folder being walked.
using FolderId = std::pair<dev_t, ino_t>;

class FolderWalk
{
public:
    FolderWalk(FileMode mode, bool followLinks, QList<ScanJob> &jobs)
        : m_mode(mode), m_followLinks(followLinks), m_jobs(jobs)
    {
    }

    void walk(const QByteArray &folder, const struct stat &status);

private:
    void add(const QByteArray &path, ScanJob::Kind kind)
    {
        m_jobs.append(ScanJob{QFile::decodeName(path), m_mode, kind});
    }
    bool readNames(const QByteArray &folder, std::vector<QByteArray> *names);

    FileMode m_mode;
    bool m_followLinks;
    QList<ScanJob> &m_jobs;
    std::vector<FolderId> m_ancestors; // the folders being walked, outermost first
};

bool FolderWalk::readNames(const QByteArray &folder, std::vector<QByteArray> *names)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return false;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names->push_back(name);
    }
    const bool ok = errno == 0;
    ::closedir(dir);
    std::sort(names->begin(), names->end());
    return ok;
}

void FolderWalk::walk(const QByteArray &folder, const struct stat &status)
{
    const FolderId id{status.st_dev, status.st_ino};
    if (std::find(m_ancestors.cbegin(), m_ancestors.cend(), id) != m_ancestors.cend()) {
        add(folder, ScanJob::Kind::LinkLoop);
        return;
    }
    std::vector<QByteArray> names;
    if (!readNames(folder, &names)) {
        add(folder, ScanJob::Kind::Unreadable);
        return;
    }
    m_ancestors.push_back(id);
    const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
    for (const QByteArray &name : names) {
        const QByteArray path = prefix + name;
        struct stat entry;
        if (::lstat(path.constData(), &entry) != 0) {
            add(path, ScanJob::Kind::File); // vanished or unreachable: reading it says so
            continue;
        }
        if (S_ISLNK(entry.st_mode)) {
            if (!m_followLinks)
                continue;
            if (::stat(path.constData(), &entry) != 0) {
                add(path, ScanJob::Kind::File); // a dangling link
                continue;
            }
        }
        if (S_ISDIR(entry.st_mode))
            walk(path, entry);
        else if (S_ISREG(entry.st_mode))
            add(path, ScanJob::Kind::File);
    }
    m_ancestors.pop_back();
}

} // namespace

QList<ScanJob> queueJobs(const QList<Operand> &operands, bool followLinks)
{
    QList<ScanJob> jobs;
    for (const Operand &operand : operands) {
        if (operand.standardInput) {
            jobs.append(ScanJob{operand.path, operand.mode, ScanJob::Kind::StandardInput});
            continue;
        }
        const QByteArray path = QFile::encodeName(operand.path);
        struct stat status;
        if (::stat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode))
            FolderWalk(operand.mode, followLinks, jobs).walk(path, status);
        else
            jobs.append(ScanJob{operand.path, operand.mode, ScanJob::Kind::File});
    }
    return jobs;
}

} // namespace trawlix::cli
