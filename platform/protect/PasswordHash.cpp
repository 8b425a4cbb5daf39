/*
 * Turns passwords into self-describing Argon2id strings with libsodium, checks them and makes
 * random ones. Functions that use libsodium call sodium_init() first, which may be repeated
 * without harm.
 */
#include "platform/protect/PasswordHash.h"

#include <QByteArray>

#include <sodium.h>

using namespace Qt::StringLiterals;

namespace PasswordHash {

QString hash(const QString &password)
{
    if (sodium_init() < 0)
        return {};
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
            crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        return {};
    // The string carries its random salt and cost settings, so hashing one password twice gives
    // two different texts; compare with verify(), not ==.
    return QString::fromLatin1(out);
}

bool isHash(const QString &stored)
{
    return stored.startsWith(u"$argon2id$"_s);
}

bool verify(const QString &storedHash, const QString &password)
{
    if (!isHash(storedHash) || sodium_init() < 0)
        return false;
    const QByteArray h = storedHash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(
               h.constData(), utf8.constData(), static_cast<unsigned long long>(utf8.size()))
        == 0;
}

QString generate(int length)
{
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789";
    if (sodium_init() < 0)
        return {};
    QString out;
    // The 56 characters leave out I, O, l, o, 0 and 1; the -1 keeps the terminating zero from
    // being drawn.
    for (int i = 0; i < length; ++i)
        out += QChar::fromLatin1(alphabet[randombytes_uniform(sizeof alphabet - 1)]);
    return out;
}

} // namespace PasswordHash
