// Draws the program's icon for the desktop: an antenna mast sending red waves, as the window
// icon shows it. Writes the hicolor theme's PNG sizes and the scalable SVG from one drawing.
//   painticon <folder> <name>   writes <folder>/<n>x<n>/apps/<name>.png, scalable/apps/<name>.svg

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// The window icon's drawing, on a 32-unit grid; its outer wave reaches above the grid, so
// the icon frames everything drawn.
const QRectF frame(-2.5, -5, 37, 37);
const QColor mastColour(0, 0, 128);
const QColor waveColour(255, 0, 0);
constexpr double penWidth = 2;
const QLineF mast[] = {{16, 14, 10, 30}, {16, 14, 22, 30}, {12, 24, 20, 24}};
const QPointF waveCentre(16, 12);
constexpr double waveRadii[] = {5, 10, 15};
constexpr double waveFrom = 30, waveTo = 150; // degrees, counter-clockwise from east

QPointF onWave(double radius, double degrees)
{
    const double a = degrees * std::numbers::pi / 180;
    return waveCentre + QPointF(radius * std::cos(a), -radius * std::sin(a));
}

QImage paint(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const double scale = size / frame.width();
    p.scale(scale, scale);
    p.translate(-frame.topLeft());
    // A line thinner than a pixel fades away at the small sizes.
    const double width = std::max(penWidth, 1.2 / scale);
    p.setPen(QPen(mastColour, width, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF &line : mast)
        p.drawLine(line);
    p.setPen(QPen(waveColour, width, Qt::SolidLine, Qt::RoundCap));
    for (double r : waveRadii) {
        QPainterPath wave(onWave(r, waveFrom));
        wave.arcTo(QRectF(waveCentre.x() - r, waveCentre.y() - r, 2 * r, 2 * r), waveFrom,
                   waveTo - waveFrom);
        p.drawPath(wave);
    }
    return image;
}

QString svg()
{
    const auto n = [](double v) { return QString::number(v, 'f', 3); };
    QString text = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" "
                                  "height=\"256\" viewBox=\"%1 %2 %3 %4\">\n")
                       .arg(n(frame.x()), n(frame.y()), n(frame.width()), n(frame.height()));
    text += QStringLiteral("  <g fill=\"none\" stroke-width=\"%1\" stroke-linecap=\"round\">\n")
                .arg(n(penWidth));
    for (const QLineF &line : mast)
        text += QStringLiteral("    <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" "
                               "stroke=\"%5\"/>\n")
                    .arg(n(line.x1()), n(line.y1()), n(line.x2()), n(line.y2()), mastColour.name());
    for (double r : waveRadii) {
        const QPointF from = onWave(r, waveFrom), to = onWave(r, waveTo);
        // Counter-clockwise on the screen, over the top: sweep flag 0.
        text += QStringLiteral("    <path d=\"M %1 %2 A %3 %3 0 0 0 %4 %5\" stroke=\"%6\"/>\n")
                    .arg(n(from.x()), n(from.y()), n(r), n(to.x()), n(to.y()), waveColour.name());
    }
    text += QStringLiteral("  </g>\n</svg>\n");
    return text;
}

bool write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: painticon <folder> <name>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString path = QStringLiteral("%1/%2x%2/apps/%3.png").arg(folder).arg(size).arg(name);
        QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
        if (!paint(size).save(path, "PNG")) {
            std::fprintf(stderr, "painticon: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    const QString path = QStringLiteral("%1/scalable/apps/%2.svg").arg(folder, name);
    if (!write(path, svg().toUtf8())) {
        std::fprintf(stderr, "painticon: cannot write %s\n", qPrintable(path));
        return 1;
    }
    return 0;
}
