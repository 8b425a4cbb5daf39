#pragma once

#include <QFile>
#include <QString>

#include <optional>

#include <sys/stat.h>

// Which regular file a path names at this moment, told by stat() alone, which
// opens nothing: two names of one file (a link, a folder reached another way)
// have one identity, and a file removed and made again under the same name
// has another.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileIdentity &) const = default;

    // None for a path that names no regular file.
    static std::optional<FileIdentity> of(const QString &path)
    {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        return FileIdentity {st.st_dev, st.st_ino};
    }
};
