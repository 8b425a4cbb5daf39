#include "core/common/Pinyin.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

quint16 gbkCode(const QString &c)
{
    QStringEncoder gbk("GBK");
    const QByteArray b = gbk(c);
    return b.size() == 2 ? quint16((quint8(b[0]) << 8) | quint8(b[1])) : 0;
}

TEST(PinyinTest, InitialOfEachCharacter)
{
    struct Case {
        QString c;
        quint16 code; // the character's GBK code, 0 for none of two bytes
        QChar initial;
    } cases[] = {
        {u"啊"_s, 0xB0A1, u'A'},
        {u"芭"_s, 0xB0C5, u'B'},
        {u"擦"_s, 0xB2C1, u'C'},
        {u"搭"_s, 0xB4EE, u'D'},
        {u"蛾"_s, 0xB6EA, u'E'},
        {u"发"_s, 0xB7A2, u'F'},
        {u"噶"_s, 0xB8C1, u'G'},
        {u"哈"_s, 0xB9FE, u'H'},
        {u"击"_s, 0xBBF7, u'J'},
        {u"喀"_s, 0xBFA6, u'K'},
        {u"垃"_s, 0xC0AC, u'L'},
        {u"妈"_s, 0xC2E8, u'M'},
        {u"拿"_s, 0xC4C3, u'N'},
        {u"哦"_s, 0xC5B6, u'O'},
        {u"啪"_s, 0xC5BE, u'P'},
        {u"期"_s, 0xC6DA, u'Q'},
        {u"然"_s, 0xC8BB, u'R'},
        {u"撒"_s, 0xC8F6, u'S'},
        {u"塌"_s, 0xCBFA, u'T'},
        {u"挖"_s, 0xCDDA, u'W'},
        {u"昔"_s, 0xCEF4, u'X'},
        {u"压"_s, 0xD1B9, u'Y'},
        {u"匝"_s, 0xD4D1, u'Z'},
        {u"座"_s, 0xD7F9, u'Z'},
        // The last code of a range keeps its letter.
        {u"驳"_s, 0xB2B5, u'B'},
        {u"沤"_s, 0xC5BD, u'O'},
        {u"袄"_s, 0xB0C0, u'A'},
        // Second level of GB2312 and the extension area above it.
        {u"亍"_s, 0xD8A1, u'Z'},
        {u"齄"_s, 0xF7FE, u'Z'},
        // Extension characters below 啊, symbols and full-width forms.
        {u"丂"_s, 0x8140, u'0'},
        {u"，"_s, 0xA3AC, u'0'},
        {u"Ａ"_s, 0xA3C1, u'0'},
        {u"（"_s, 0xA3A8, u'0'},
        // Single bytes and characters outside code page 936.
        {u"a"_s, 0, u'A'},
        {u"Z"_s, 0, u'Z'},
        {u"7"_s, 0, u'7'},
        {u"-"_s, 0, u'-'},
        {u" "_s, 0, u' '},
        {u"é"_s, 0xA8A6, u'0'},
        {u"ก"_s, 0, u'ก'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.c.toStdString());
        ASSERT_EQ(gbkCode(c.c), c.code);
        EXPECT_EQ(Pub_Common::PinyinInitial(c.c.front()), c.initial);
    }
}

TEST(PinyinTest, InitialsOfTexts)
{
    struct Case {
        QString text, initials;
    } cases[] = {
        {u"北京建材"_s, u"BJJC"_s},
        {u"ab1中国"_s, u"AB1ZG"_s},
        {u"（北京）"_s, u"0BJ0"_s},
        {u"上海 Pudong-2"_s, u"SH PUDONG-2"_s},
        {u""_s, u""_s},
        // A character beyond the 16-bit range passes as its two halves.
        {u"京😀"_s, u"J😀"_s},
        // Characters the code page lacks pass and leave the later ones converted.
        {u"😀北京建材"_s, u"😀BJJC"_s},
        {u"한北京建材"_s, u"한BJJC"_s},
        {u"北京😀建材한국Ab"_s, u"BJ😀JC한국AB"_s},
        {u"ก上海ก"_s, u"กSHก"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString got = Pub_Common::PinyinInitials(c.text);
        EXPECT_EQ(got, c.initials);
        EXPECT_EQ(got.size(), c.text.size());
    }
}

} // namespace
