#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The first open of the day, for the benchmarks: a database file, its log and
// its shared memory out of the OS cache, and a check of how much of the file
// the cache still holds. Whoever calls it has ended every connection to the
// file first: a live mapping keeps its pages resident.
namespace BenchCold {

// The share of the file's pages the OS cache holds, 0..1; -1 when unknown.
inline double residentShare(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat st { };
    double share = -1;
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void *map = ::mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_SHARED, fd, 0);
        if (map != MAP_FAILED) {
            const long page = ::sysconf(_SC_PAGESIZE);
            const size_t pages = (size_t(st.st_size) + size_t(page) - 1) / size_t(page);
            std::vector<unsigned char> in(pages);
            if (::mincore(map, size_t(st.st_size), in.data()) == 0) {
                size_t resident = 0;
                for (unsigned char c : in)
                    resident += c & 1;
                share = double(resident) / double(pages);
            }
            ::munmap(map, size_t(st.st_size));
        }
    } else if (st.st_size == 0) {
        share = 0;
    }
    ::close(fd);
    return share;
}

// Drops the file, its -wal and its -shm from the OS cache.
inline void dropFromCache(const QString &path)
{
    for (const QString &p :
        QStringList {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        const int fd = ::open(QFile::encodeName(p).constData(), O_RDONLY);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// Prints what stayed resident of the file and its log.
inline void printResident(const char *when, const QString &path)
{
    const double file = residentShare(path);
    const double wal = residentShare(path + QStringLiteral("-wal"));
    std::fprintf(stderr, "resident %s: file %.1f%%, -wal %.1f%%\n", when, 100.0 * file,
        wal < 0 ? 0.0 : 100.0 * wal);
}

} // namespace BenchCold
