#pragma once

// Paints a linear gradient between two colours in any direction as parallel
// one-pixel lines, one pixel apart, each in its own colour.

#include <QPoint>

#include <cstdint>
#include <vector>

class QPainter;
class QPixmap;

class CGradient {
public:
    struct PointF {
        float X = 0;
        float Y = 0;
    };
    struct Line {
        QPoint from;
        QPoint to;
        std::int32_t colour = 0;
    };

    // Paints over the whole picture; false when nothing was painted.
    bool Draw(QPixmap &picObj);

    static std::int32_t BlendColors(std::int32_t lColor1, std::int32_t lColor2, std::int32_t lSteps,
        std::vector<std::int32_t> &laRetColors);

    std::int32_t Color1() const { return m_color1; }
    void setColor1(std::int32_t lData) { m_color1 = Resolve(lData); }
    std::int32_t Color2() const { return m_color2; }
    void setColor2(std::int32_t lData) { m_color2 = Resolve(lData); }
    float Angle() const { return m_angle; }
    void setAngle(float fData) { m_angle = Reduce(fData); }

    // The lines the gradient is drawn with on an area of W x H pixels, in
    // drawing order, and the number of points they were made from.
    std::vector<Line> Lines(int W, int H, int *pointCount = nullptr) const;

    // Draws and returns twice the number of lines drawn, 0 after an error.
    std::int32_t DrawGradient(QPainter &dc, int W, int H) const;

    static void RotatePoint(const PointF &centre, PointF &point, float degrees);
    static double SafeDivide(double a, double b) { return b == 0 ? 0 : a / b; }
    static float Reduce(double degrees);
    static std::int32_t Resolve(std::int32_t colour);

private:
    std::int32_t m_color1 = 16777168;
    std::int32_t m_color2 = 4194304;
    float m_angle = 315;
};
