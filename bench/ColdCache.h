#pragma once

// The first open of the day for a benchmark's cold runs: nothing of the
// database file may be left in memory, neither in the OS cache nor in any
// connection of the program's own. The caller closes gConn first; this ends
// the reader pools' threads (and the global pool's), whose kept connections map the file or cache its
// pages (a live mapping keeps its pages resident whatever the OS is told),
// then drops the file, its -wal and its -shm from the OS cache and says how
// much of the file is still resident.

#include "core/loaders/Aside.h"

#include <QFile>
#include <QString>
#include <QThreadPool>

#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace BenchCold {

// The share of the file's pages in memory, from 0 to 1; -1 when it cannot be told.
inline double residentShare(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0)
        return -1;
    struct stat st {};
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
    }
    ::close(fd);
    return share;
}

inline void dropFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY);
    if (fd < 0)
        return; // a -wal or -shm that is not there holds nothing
    ::fdatasync(fd);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Drops the file, its -wal and its -shm from the OS cache; the caller has
// ended every connection to it first.
inline void dropFromCache(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        dropFile(path + QString::fromLatin1(suffix));
}

// Prints what stayed resident of the file and its log.
inline void printResident(const char *when, const QString &path)
{
    const double file = residentShare(path);
    const double wal = residentShare(path + QStringLiteral("-wal"));
    std::fprintf(stderr, "resident %s: file %.1f%%, -wal %.1f%%\n", when,
        file < 0 ? 0.0 : 100.0 * file, wal < 0 ? 0.0 : 100.0 * wal);
}

// Ends the pools' readers and drops the file with its -wal and -shm; gConn
// must be closed by the caller. Returns the share of the file still resident
// and prints it, with the -wal's, on stderr.
inline double dropDatabase(const QString &path)
{
    Mod_DataManager::EndReaders();
    dropFromCache(path);
    const double share = residentShare(path);
    const double wal = residentShare(path + QStringLiteral("-wal"));
    std::fprintf(stderr, "cold: %.1f%% of the file resident after the drop%s\n", share * 100,
        wal >= 0 ? qPrintable(QStringLiteral(", %1% of its -wal").arg(wal * 100, 0, 'f', 1))
                 : "");
    return share;
}

} // namespace BenchCold
