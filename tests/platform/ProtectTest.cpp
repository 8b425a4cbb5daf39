/*
 * Checks two ways of storing secrets: Protect seals text so that the same machine can open it
 * again, while PasswordHash only allows a password to be verified. protect returns false on
 * refusal and hands its result over through a pointer; unprotect returns the text itself, empty
 * when a sealed value cannot be opened. The source of the machine id is shared state, so a test
 * that replaces it must put it back.
 */
#include "platform/protect/Protect.h"
#include "platform/ini/IniFile.h"
#include "platform/protect/PasswordHash.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ProtectTest, RoundTripAndClearText)
{
    for (const QString &plain : {u"Secret2024"_s, u"pass;word=\"x\""_s, u"密码测试"_s}) {
        QString sealed;
        ASSERT_TRUE(Protect::protect(plain, &sealed));
        EXPECT_TRUE(Protect::isProtected(sealed));
        EXPECT_FALSE(sealed.contains(plain));
        EXPECT_EQ(Protect::unprotect(sealed), plain);
    }
    EXPECT_EQ(Protect::unprotect(u"plain"_s), u"plain"_s);
    // Starts filled, so that the check below proves protect has overwritten it.
    QString empty = u"x"_s;
    ASSERT_TRUE(Protect::protect(u""_s, &empty));
    EXPECT_EQ(empty, u""_s);
}

TEST(ProtectTest, TwoProtectionsOfOnePasswordDiffer)
{
    QString a, b;
    ASSERT_TRUE(Protect::protect(u"same"_s, &a));
    ASSERT_TRUE(Protect::protect(u"same"_s, &b));
    EXPECT_NE(a, b);
}

TEST(ProtectTest, ProtectedValueAlwaysFitsTheSettingsRead)
{
    QString sealed;
    // The longest text allowed is cut at the settings limit, as a read would cut it. If the sealed
    // form were longer, its tail would be lost and it could not be opened.
    ASSERT_TRUE(Protect::protect(QString(Protect::MaxPlainBytes, u'p'), &sealed));
    EXPECT_LE(sealed.size(), IniFile::MaxValueLength);
    EXPECT_EQ(Protect::unprotect(sealed.left(IniFile::MaxValueLength)),
        QString(Protect::MaxPlainBytes, u'p'));
    // Chinese text takes three bytes a character in the sealed form.
    ASSERT_TRUE(Protect::protect(QString(48, QChar(0x5bc6)), &sealed));
    EXPECT_LE(sealed.size(), IniFile::MaxValueLength);

    // The limit counts UTF-8 bytes: 48 of these Chinese characters make 144 and pass, 49 make 147
    // and are refused.
    EXPECT_FALSE(Protect::protect(QString(Protect::MaxPlainBytes + 1, u'p'), &sealed));
    EXPECT_FALSE(Protect::protect(QString(49, QChar(0x5bc6)), &sealed));
}

TEST(ProtectTest, ValueThatCannotBeUnprotectedReadsEmpty)
{
    QString sealed;
    ASSERT_TRUE(Protect::protect(u"secret"_s, &sealed));
    QString tampered = sealed;
    const qsizetype inside = Protect::Prefix.size() + 10; // a character of the nonce
    // Swapping A and B guarantees a changed character that is still valid base64, so the failure
    // comes from the content, not from the decoding.
    tampered[inside] = tampered.at(inside) == u'A' ? u'B' : u'A';
    EXPECT_EQ(Protect::unprotect(tampered), u""_s);
    EXPECT_EQ(Protect::unprotect(u"ENC1:"_s), u""_s);
    EXPECT_EQ(Protect::unprotect(u"ENC1:!!!not base64"_s), u""_s);
}

TEST(ProtectTest, NoProtectionWithAnIdSharedByUnsetMachines)
{
    // Works through its destructor, so the source is reset even when an ASSERT leaves the test
    // early; otherwise later tests would run with a made-up id.
    struct RestoreSource {
        ~RestoreSource() { Protect::setMachineIdSource(nullptr); }
    } restore;
    const Protect::MachineIdSource unusable[] = {
        [] { return QByteArray(); },
        [] { return QByteArray(" \n\t "); },
        [] { return QByteArray("uninitialized\n"); },
    };
    for (const Protect::MachineIdSource source : unusable) {
        Protect::setMachineIdSource(source);
        // Filled beforehand to show that a refused call leaves the output alone.
        QString sealed = u"unchanged"_s;
        EXPECT_FALSE(Protect::protect(u"secret"_s, &sealed));
        EXPECT_EQ(sealed, u"unchanged"_s);
    }

    Protect::setMachineIdSource([] { return QByteArray("0123456789abcdef0123456789abcdef\n"); });
    QString sealed;
    ASSERT_TRUE(Protect::protect(u"secret"_s, &sealed));
    EXPECT_EQ(Protect::unprotect(sealed), u"secret"_s);
    // Another machine's id cannot read it; neither can an unset one.
    Protect::setMachineIdSource([] { return QByteArray("fedcba9876543210fedcba9876543210"); });
    EXPECT_EQ(Protect::unprotect(sealed), u""_s);
    Protect::setMachineIdSource([] { return QByteArray("uninitialized"); });
    EXPECT_EQ(Protect::unprotect(sealed), u""_s);
}

TEST(PasswordHashTest, HashVerifiesOnlyItsPassword)
{
    const QString h = PasswordHash::hash(u"Admin2024"_s);
    ASSERT_TRUE(PasswordHash::isHash(h));
    EXPECT_TRUE(PasswordHash::verify(h, u"Admin2024"_s));
    EXPECT_FALSE(PasswordHash::verify(h, u"admin2024"_s));
    EXPECT_NE(PasswordHash::hash(u"Admin2024"_s), h); // salted
    EXPECT_FALSE(PasswordHash::verify(u"Admin2024"_s, u"Admin2024"_s)); // clear text is no hash
    const QString generated = PasswordHash::generate();
    EXPECT_EQ(generated.size(), 12);
    // isLetterOrNumber accepts letters of any script; the second condition narrows it to ASCII.
    for (const QChar c : generated)
        EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128);
}

} // namespace
