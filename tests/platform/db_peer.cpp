// Another program on the same database file, for the tests of what one
// process does to another's locks:
//   db_peer locks FILE       prints the process ids holding a lock on
//                            FILE-shm and on FILE, 0 for none
//   db_peer scalar FILE SQL  opens the file as any program would, prints the
//                            first value of the statement, and closes it
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

long holder(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = 0;
    probe.l_len = 0; // to the end and beyond: the engine locks bytes past it
    long pid = -1;
    if (::fcntl(fd, F_GETLK, &probe) == 0)
        pid = probe.l_type == F_UNLCK ? 0 : long(probe.l_pid);
    ::close(fd);
    return pid;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "locks") == 0) {
        const std::string file = argv[2];
        std::printf("%ld %ld\n", holder(file + "-shm"), holder(file));
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "scalar") == 0) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            sqlite3_close(db);
            return 1;
        }
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt *statement = nullptr;
        int rc = sqlite3_prepare_v2(db, argv[3], -1, &statement, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW)
            std::printf("%s\n", reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        else if (rc != SQLITE_DONE)
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rc == SQLITE_ROW || rc == SQLITE_DONE ? 0 : 1;
    }
    std::fprintf(stderr, "usage: db_peer locks FILE | db_peer scalar FILE SQL\n");
    return 2;
}
