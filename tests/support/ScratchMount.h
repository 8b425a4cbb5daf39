#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A small file system of its own for a test: a disk that fills up, or one
// that is mounted read-only. Needs the right to mount (root, as CI runs);
// elsewhere isMounted() is false and the test skips itself.
class ScratchMount {
public:
    explicit ScratchMount(int megabytes)
    {
        if (!m_dir.isValid())
            return;
        m_mounted = run({QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), QStringLiteral("size=%1m").arg(megabytes),
            QStringLiteral("zentaro-test"), m_dir.path()});
    }
    ~ScratchMount()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }
    ScratchMount(const ScratchMount &) = delete;
    ScratchMount &operator=(const ScratchMount &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    bool makeReadOnly()
    {
        return run({QStringLiteral("-o"), QStringLiteral("remount,ro"), m_dir.path()});
    }

private:
    static bool run(const QStringList &arguments)
    {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit
            && mount.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};
