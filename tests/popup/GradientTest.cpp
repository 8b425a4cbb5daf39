/*
 * Checks how CGradient reduces its angle, resolves and blends colours, and lays lines across an
 * area. The early tests read single values back; the later ones go from the settings to the list
 * of lines and to pixels drawn in a QPixmap. No gradient object is shared between tests. Colours
 * are packed integers with red in the lowest byte.
 */
#include "popup/CGradient.h"

#include <QApplication>
#include <QPalette>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// Rgb(1, 2, 3) is 1 + 512 + 196608 = 197121. Each part must lie in 0 to 255, or it spills into its
// neighbour.
std::int32_t Rgb(int r, int g, int b)
{
    return r + g * 256 + b * 65536;
}

TEST(CGradient, StartValuesAndAngleReducedToOneTurn)
{
    CGradient g;
    EXPECT_EQ(g.Color1(), 16777168);
    EXPECT_EQ(g.Color2(), 4194304);
    EXPECT_EQ(g.Angle(), 315.0f);
    const struct {
        float set;
        float read;
    } cases[] = {{-100, 260}, {360, 0}, {725, 5}, {0, 0}, {-360, 0}, {90, 90}};
    // One object takes all the angles in turn, so each result must depend on the new value alone:
    // 725 loses two turns and reads 5.
    for (const auto &c : cases) {
        g.setAngle(c.set);
        EXPECT_EQ(g.Angle(), c.read) << c.set;
    }
}

TEST(CGradient, SystemColourReferencesResolveOnlyInTheirRange)
{
    CGradient g;
    const QColor face = QApplication::palette().color(QPalette::Button);
    g.setColor1(static_cast<std::int32_t>(0x80000000u | 15u));
    EXPECT_EQ(g.Color1(), Rgb(face.red(), face.green(), face.blue()));
    // Index 25 under the same high bit is not resolved and reads back unchanged.
    const auto outside = static_cast<std::int32_t>(0x80000000u | 25u);
    g.setColor2(outside);
    EXPECT_EQ(g.Color2(), outside);
    g.setColor2(Rgb(1, 2, 3));
    EXPECT_EQ(g.Color2(), Rgb(1, 2, 3));
}

TEST(CGradient, BlendColorsDividesByTheStepCount)
{
    std::vector<std::int32_t> colours;
    // A count of 0 or 1 still yields both end colours; the returned 2 is the number of entries,
    // not the count asked for.
    for (int steps : {0, 1}) {
        EXPECT_EQ(CGradient::BlendColors(Rgb(1, 2, 3), Rgb(4, 5, 6), steps, colours), 2);
        EXPECT_EQ(colours, (std::vector<std::int32_t> {Rgb(1, 2, 3), Rgb(4, 5, 6)}));
    }
    // The step is 255 / 4 = 63.75, which rounds to 64 and 128; the last entry is the end colour
    // itself, not 191.
    EXPECT_EQ(CGradient::BlendColors(Rgb(0, 0, 0), Rgb(255, 0, 0), 4, colours), 4);
    EXPECT_EQ(colours, (std::vector<std::int32_t> {0, 64, 128, 255}));
}

// Lines of a gradient: how many, where the first and last lie, and which
// colours they carry.
TEST(CGradient, LinesCrossTheAreaInTheAnglesDirection)
{
    // There are two lines more than the extent along the gradient: width 100 gives 102, at x 0 to
    // 101 for angle 0 and 100 down to -1 for 180.
    const struct {
        int w, h;
        float angle;
        int lines;
        QPoint firstFrom, lastFrom;
        bool vertical;
    } cases[] = {
        {100, 50, 0, 102, {0, 0}, {101, 0}, true},
        {100, 50, 90, 52, {0, 50}, {0, -1}, false},
        {100, 50, 180, 102, {100, 0}, {-1, 0}, true},
        {100, 50, 270, 52, {0, 0}, {0, 51}, false},
        {2, 2, 0, 4, {0, 0}, {3, 0}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.angle);
        CGradient g;
        g.setAngle(c.angle);
        const auto lines = g.Lines(c.w, c.h);
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines);
        for (const auto &line : {lines.front(), lines.back()}) {
            if (c.vertical)
                EXPECT_EQ(line.from.x(), line.to.x());
            else
                EXPECT_EQ(line.from.y(), line.to.y());
        }
        if (c.vertical) {
            EXPECT_EQ(lines.front().from.x(), c.firstFrom.x());
            EXPECT_EQ(lines.back().from.x(), c.lastFrom.x());
        } else {
            EXPECT_EQ(lines.front().from.y(), c.firstFrom.y());
            EXPECT_EQ(lines.back().from.y(), c.lastFrom.y());
        }
        EXPECT_EQ(lines.front().colour, g.Color1());
    }
}

TEST(CGradient, NoticeBackgroundNeverDrawsTheSecondColour)
{
    CGradient g;
    g.setAngle(-100);
    g.setColor1(Rgb(0, 73, 133));
    g.setColor2(Rgb(0, 155, 206));
    int points = 0;
    const auto lines = g.Lines(221, 141, &points);
    EXPECT_EQ(points, 395);
    ASSERT_EQ(lines.size(), 197u);
    std::vector<std::int32_t> colours;
    // 198 steps give indexes 0 to 197, but the 197 lines stop at index 196, so the second colour
    // is left out.
    CGradient::BlendColors(g.Color1(), g.Color2(), 198, colours);
    EXPECT_EQ(lines.front().colour, g.Color1());
    EXPECT_EQ(lines.back().colour, colours[196]);
    EXPECT_NE(lines.back().colour, g.Color2());
    // The lines fall towards the right and step downwards from the top.
    EXPECT_LT(lines.front().from.x(), lines.front().to.x());
    EXPECT_LT(lines.front().from.y(), lines.front().to.y());
    EXPECT_LT(lines.front().from.y(), lines[10].from.y());

    QPixmap picture(221, 141);
    // A pixel that no longer shows magenta must have been painted.
    picture.fill(Qt::magenta);
    EXPECT_TRUE(g.Draw(picture));
    const QImage image = picture.toImage();
    // Dark blue at the top, the lighter blue at the bottom.
    EXPECT_LT(image.pixelColor(110, 0).blue(), 150);
    EXPECT_GT(image.pixelColor(110, 140).blue(), 190);
    EXPECT_NE(image.pixelColor(0, 70), QColor(Qt::magenta));
}

TEST(CGradient, AnAreaOnePixelWideIsNotPainted)
{
    CGradient g;
    for (QSize size : {QSize(1, 100), QSize(100, 1)}) {
        QPixmap picture(size);
        picture.fill(Qt::magenta);
        EXPECT_FALSE(g.Draw(picture));
        EXPECT_EQ(picture.toImage().pixelColor(0, 0), QColor(Qt::magenta));
    }
}

} // namespace
