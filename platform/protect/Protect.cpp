/*
 * Seals short secrets with libsodium's secretbox under a key hashed from the machine id, and opens
 * them again. protect() and unprotect() both get the key from machineKey(), which asks the current
 * id source on each call, so a changed id makes earlier values unreadable. Both also depend on one
 * layout behind the prefix: base64 of the nonce, then the authentication tag and ciphertext.
 */
#include "platform/protect/Protect.h"

#include <QByteArray>
#include <QFile>
#include <QSysInfo>

#include <sodium.h>

namespace {

QByteArray systemMachineId()
{
    QByteArray id = QSysInfo::machineUniqueId().trimmed();
    if (id.isEmpty()) {
        // Tried in turn when Qt gives no id; a missing or blank file passes on to the next.
        for (const char *path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile file(QString::fromLatin1(path));
            if (file.open(QIODevice::ReadOnly)) {
                id = file.readAll().trimmed();
                if (!id.isEmpty())
                    break;
            }
        }
    }
    return id;
}

Protect::MachineIdSource &machineIdSource()
{
    static Protect::MachineIdSource source = systemMachineId;
    return source;
}

bool machineKey(unsigned char key[crypto_secretbox_KEYBYTES])
{
    if (sodium_init() < 0)
        return false;
    // Stray white space from a source would change the hash and so the key.
    const QByteArray id = machineIdSource()().trimmed();
    // A blank id, or the placeholder systemd writes before the first boot,
    // is the same on every such machine and would give them all one key.
    if (id.isEmpty() || id == "uninitialized")
        return false;
    // The context keeps this key apart from anything else derived from the id.
    static const char context[] = "zentaroht sys.ini password key v1";
    // The context goes in as the hash's key, so altering its text makes stored values unreadable.
    return crypto_generichash(key, crypto_secretbox_KEYBYTES,
               reinterpret_cast<const unsigned char *>(id.constData()),
               static_cast<unsigned long long>(id.size()),
               reinterpret_cast<const unsigned char *>(context), sizeof context - 1)
        == 0;
}

} // namespace

namespace Protect {

void setMachineIdSource(MachineIdSource source)
{
    machineIdSource() = source ? source : systemMachineId;
}

bool isProtected(const QString &value)
{
    return value.startsWith(Prefix);
}

bool protect(const QString &plain, QString *protectedValue)
{
    if (plain.isEmpty()) {
        protectedValue->clear();
        return true;
    }
    const QByteArray message = plain.toUtf8();
    // 146 bytes plus 40 of nonce and tag make 186, which is 248 base64 characters and 253 with the
    // prefix; 147 bytes would give 257.
    if (message.size() > MaxPlainBytes)
        return false;
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!machineKey(key))
        return false;

    QByteArray sealed(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(),
        Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    // A fresh nonce for each call makes equal passwords give different values; it need not be
    // secret and travels in front.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(message.constData()),
        static_cast<unsigned long long>(message.size()), nonce, key);
    sodium_memzero(key, sizeof key);
    *protectedValue = Prefix.toString() + QString::fromLatin1(sealed.toBase64());
    return true;
}

QString unprotect(const QString &value)
{
    if (!isProtected(value))
        return value;
    const QByteArray sealed = QByteArray::fromBase64(value.mid(Prefix.size()).toLatin1());
    // Fewer than 40 bytes cannot hold nonce and tag, and would leave plain with a negative size
    // below.
    if (sealed.size()
        < static_cast<qsizetype>(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return {};
    unsigned char key[crypto_secretbox_KEYBYTES];
    if (!machineKey(key))
        return {};
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    const qsizetype cipherSize = sealed.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(cipherSize - crypto_secretbox_MACBYTES, Qt::Uninitialized);
    const int rc = crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
        nonce + crypto_secretbox_NONCEBYTES, static_cast<unsigned long long>(cipherSize), nonce,
        key);
    sodium_memzero(key, sizeof key);
    // The tag does not match when the value was altered or sealed under another machine id.
    if (rc != 0)
        return {};
    return QString::fromUtf8(plain);
}

} // namespace Protect
