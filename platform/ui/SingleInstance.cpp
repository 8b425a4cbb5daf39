/*
 * Lets a later start of a program find the first through a named local socket. The name comes from
 * nameFor, and activateRunningCopy has to be tried before listen, because listen removes a name it
 * finds taken. Connecting is the whole message: no bytes are sent either way.
 */
#include "platform/ui/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

using namespace Qt::StringLiterals;

SingleInstance::SingleInstance(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::nameFor(const QString &program, const QString &folder)
{
    const QByteArray user = qgetenv("USER").isEmpty() ? qgetenv("LOGNAME") : qgetenv("USER");
    // Hashing the folder keeps the name short and free of path separators: 12 hex digits whatever
    // the folder's length. Two spellings of one folder give two names.
    const QByteArray digest
        = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return program + u'-' + QString::fromLocal8Bit(user) + u'-' + QString::fromLatin1(digest);
}

bool SingleInstance::activateRunningCopy(int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    if (m_server)
        return true;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a copy that crashed: nobody answered on it.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    // Any copy that connects is asking this one to come forward.
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            // Connected before disconnecting, since the socket may drop at once and would then
            // never be deleted.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->disconnectFromServer();
        }
        emit activationRequested();
    });
    return true;
}
