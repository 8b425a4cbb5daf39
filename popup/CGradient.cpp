/*
 * Paints a blend of two colours at a chosen angle as a stack of parallel lines swept across a
 * rectangle. Colours and angle are normalised when they are set, and drawing relies on that. Draw
 * opens a painter on the pixmap and hands it to DrawGradient, which takes its geometry from Lines;
 * Lines gets one colour per line from BlendColors. Colours travel as integers with red in the
 * lowest byte.
 */
#include "popup/CGradient.h"

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Nearest whole number, halves to the even neighbour.
std::int32_t Round(double v)
{
    return static_cast<std::int32_t>(std::nearbyint(v));
}

QColor ToQColor(std::int32_t c)
{
    return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

std::int32_t FromQColor(const QColor &c)
{
    return c.red() + c.green() * 256 + c.blue() * 65536;
}

// The desktop's colours stand in for the system colour table, by its index.
std::int32_t SystemColour(int index)
{
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5: // window
        return FromQColor(pal.color(QPalette::Base));
    case 8: // window text
    case 18: // button text
        return FromQColor(pal.color(QPalette::Text));
    case 13: // highlight
        return FromQColor(pal.color(QPalette::Highlight));
    case 14: // highlighted text
        return FromQColor(pal.color(QPalette::HighlightedText));
    case 16: // button shadow
        return FromQColor(pal.color(QPalette::Dark));
    case 20: // button highlight
        return FromQColor(pal.color(QPalette::Light));
    case 17: // grey text
        return FromQColor(pal.color(QPalette::Disabled, QPalette::Text));
    default: // button face and the rest
        return FromQColor(pal.color(QPalette::Button));
    }
}

} // namespace

float CGradient::Reduce(double a)
{
    // Whole turns are counted rounding down, so negative angles come out positive: -45 gives 315,
    // 450 gives 90 and 360 gives 0.
    return static_cast<float>(a - std::floor(std::floor(a / 360) * 360));
}

std::int32_t CGradient::Resolve(std::int32_t colour)
{
    // A set top bit makes the number negative and marks the rest as a table index: 0x80000005
    // leaves 5, the window colour. An index above 24 passes through unchanged.
    if (colour < 0) {
        const std::int32_t index = colour & 0x7FFFFFFF;
        if (index >= 0 && index <= 24)
            return SystemColour(index);
    }
    return colour;
}

void CGradient::RotatePoint(const PointF &centre, PointF &point, float degrees)
{
    const float a = static_cast<float>(double(degrees) * 0.017453292519943278);
    // Both offsets are taken before the point is overwritten, since each new coordinate needs both
    // old ones. Positive degrees turn counter-clockwise on screen.
    const float dx = static_cast<float>(double(point.X) - centre.X);
    const float dy = static_cast<float>(double(point.Y) - centre.Y);
    point.X = static_cast<float>(dy * std::sin(double(a)) + dx * std::cos(double(a)) + centre.X);
    point.Y = static_cast<float>(centre.Y - (dx * std::sin(double(a)) - dy * std::cos(double(a))));
}

std::int32_t CGradient::BlendColors(std::int32_t lColor1, std::int32_t lColor2, std::int32_t lSteps,
    std::vector<std::int32_t> &laRetColors)
{
    if (lSteps < 2)
        lSteps = 2;
    const std::int32_t R1 = lColor1 & 255, G1 = (lColor1 & 65280) / 256,
                       B1 = (lColor1 & 16711680) / 65536;
    const std::int32_t R2 = lColor2 & 255, G2 = (lColor2 & 65280) / 256,
                       B2 = (lColor2 & 16711680) / 65536;
    const float stepR = static_cast<float>(SafeDivide(R2 - R1, lSteps));
    const float stepG = static_cast<float>(SafeDivide(G2 - G1, lSteps));
    const float stepB = static_cast<float>(SafeDivide(B2 - B1, lSteps));
    laRetColors.assign(static_cast<std::size_t>(lSteps), 0);
    // The ends are stored as given and only the entries between are computed: red from 0 to 100 in
    // 4 steps gives 0, 25, 50, 100.
    laRetColors.front() = lColor1;
    laRetColors.back() = lColor2;
    for (std::int32_t i = 1; i <= lSteps - 2; ++i) {
        const double fi = static_cast<float>(i);
        laRetColors[static_cast<std::size_t>(i)] = Round(R1 + fi * stepR)
            + Round(G1 + fi * stepG) * 256 + Round(B1 + fi * stepB) * 65536;
    }
    return lSteps;
}

std::vector<CGradient::Line> CGradient::Lines(int W, int H, int *pointCount) const
{
    const PointF C {
        static_cast<float>(std::floor(W / 2.0)), static_cast<float>(std::floor(H / 2.0))};
    // R is half the diagonal of a square on the longer side, plus one pixel, so that a line
    // through the centre spans the area at any angle. An area of 100 x 100 gives about 71.7.
    const double L = W > H ? W : H;
    const float R = static_cast<float>((std::sqrt(L * L + L * L) + 2) / 2);
    PointF P0 {static_cast<float>(double(C.X) - R), C.Y};
    PointF P1 {static_cast<float>(double(R) + C.X), C.Y};
    const float A = Reduce(double(m_angle) + 90);
    RotatePoint(C, P0, A);
    RotatePoint(C, P1, A);
    const float dx = std::fabs(static_cast<float>(double(P0.X) - P1.X));
    const float dy = std::fabs(static_cast<float>(double(P0.Y) - P1.Y));
    // Lines nearer to horizontal are stacked vertically, the others side by side, so that
    // one-pixel steps leave no gaps.
    const bool flat = dy < dx;

    float S = 0, T = 0;
    int U = 0, V = 0;
    const double angle = m_angle;
    // The quadrant picks the edge where the first colour starts: 0 runs left to right, 90 bottom
    // to top, 180 right to left, 270 top to bottom.
    const int quadrant = angle <= 90 ? 0 : angle <= 180 ? 1 : angle <= 270 ? 2 : 3;
    if (!flat) {
        if (quadrant == 0 || quadrant == 3) {
            S = -std::max(P0.X, P1.X);
            U = 1;
        } else {
            S = static_cast<float>(W - double(std::min(P0.X, P1.X)));
            U = -1;
        }
    } else {
        if (quadrant <= 1) {
            T = static_cast<float>(H - double(std::min(P0.Y, P1.Y)));
            V = -1;
        } else {
            T = -std::max(P0.Y, P1.Y);
            V = 1;
        }
    }

    std::vector<QPoint> Q;
    Q.reserve(1000);
    Q.emplace_back(Round(double(S) + P0.X), Round(double(T) + P0.Y));
    Q.emplace_back(Round(double(S) + P1.X), Round(double(T) + P1.Y));
    auto beyond = [&](const QPoint &p) {
        if (U > 0)
            return p.x() > W;
        if (U < 0)
            return p.x() < 0;
        if (V > 0)
            return p.y() > H;
        return p.y() < 0;
    };
    // Even entries follow one end of the line and odd entries the other, each made from the point
    // two places back. The two newest points may belong to different lines, so the count can be
    // odd. At angle 0 on 100 x 100, x runs from 0 to 101: 204 points, 102 lines.
    for (;;) {
        const std::size_t n = Q.size();
        Q.push_back(Q[n - 2] + QPoint(U, V));
        if (beyond(Q[n]) && beyond(Q[n - 1]))
            break;
    }

    const int n = static_cast<int>(Q.size());
    if (pointCount)
        *pointCount = n;
    std::vector<std::int32_t> colours;
    // The rounded count is never below the number of pairs, so i / 2 stays in range: 7 points give
    // 4 colours for 3 lines.
    BlendColors(m_color1, m_color2, Round(n / 2.0), colours);
    std::vector<Line> lines;
    for (int i = 0; i <= n - 2; i += 2)
        lines.push_back({Q[i], Q[i + 1], colours[static_cast<std::size_t>(i / 2)]});
    return lines;
}

std::int32_t CGradient::DrawGradient(QPainter &dc, int W, int H) const
{
    try {
        const std::vector<Line> lines = Lines(W, H);
        dc.setRenderHint(QPainter::Antialiasing, false);
        // Every line reaches past the area at both ends, so its end point,
        // which the line leaves out, is never inside it.
        for (const Line &line : lines) {
            dc.setPen(QPen(ToQColor(line.colour), 0));
            dc.drawLine(line.from, line.to);
        }
        return static_cast<std::int32_t>(lines.size() * 2);
    } catch (const std::exception &e) {
        QMessageBox::warning(nullptr, u"GradientRect"_s, QString::fromLocal8Bit(e.what()));
        return 0;
    }
}

bool CGradient::Draw(QPixmap &picObj)
{
    const int W = picObj.width();
    const int H = picObj.height();
    // A null pixmap measures 0 x 0 and leaves here, before a painter is opened on it.
    if (W <= 1 || H <= 1)
        return false;
    // The lines go into the picture first, so nothing half painted shows.
    QPainter dc(&picObj);
    return DrawGradient(dc, W, H) > 0;
}
