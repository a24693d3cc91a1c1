/*
 * Paints the toolbar faces pixel by pixel instead of loading image files. toolbarPicture looks a
 * name up in the faces table and hands the matching symbol function to drawFace, which lays down
 * the colour table, background and frame, then lets the symbol draw through a Pen. The symbol
 * functions work in coordinates 0 to 25 and know nothing of the button's state: the Pen's shift
 * moves them. Later strokes cover earlier ones, so the order of calls inside a symbol matters.
 */
#include "ui/toolbarart.h"

#include "surface/palette.h"

#include <QList>
#include <QRgb>

#include <cmath>
#include <initializer_list>
#include <numbers>

namespace ondaviva {

namespace {

// Palette indices the faces use.
enum Colour : int {
    // These values are written into the image as raw pixels, so each must match the position of
    // its colour in the table drawFace builds from paletteColor.
    Black = 0,
    Navy = 1,
    Green = 2,
    Teal = 3,
    Maroon = 4,
    Olive = 6,
    Silver = 7,
    Grey = 8,
    Blue = 9,
    Lime = 10,
    Red = 12,
    Yellow = 14,
    White = 15,
};

constexpr int faceSize = 32;

// Pixel-exact drawing of a symbol in its 26 x 26 box, shifted to where the face puts it
// and kept off the frame.
class Pen
{
public:
    Pen(QImage &image, int shift) : m_image(image), m_shift(shift) {}

    // Every stroke ends here, so this is the one place that shifts and clips. Pixels 2 to 29 are
    // kept, which protects the black border and the edge lines. Symbol coordinate 25 lands on 28
    // with shift 3 and on 29 with shift 4, so it is visible on both faces.
    void dot(int x, int y, int c)
    {
        x += m_shift;
        y += m_shift;
        if (x < 2 || y < 2 || x > faceSize - 3 || y > faceSize - 3)
            return;
        m_image.setPixel(x, y, static_cast<uint>(c));
    }
    void hline(int x0, int x1, int y, int c)
    {
        for (int x = x0; x <= x1; ++x)
            dot(x, y, c);
    }
    void vline(int x, int y0, int y1, int c)
    {
        for (int y = y0; y <= y1; ++y)
            dot(x, y, c);
    }
    void fill(int x0, int y0, int x1, int y1, int c)
    {
        for (int y = y0; y <= y1; ++y)
            hline(x0, x1, y, c);
    }
    // An outlined box filled with another colour; inside < 0 leaves the inside alone.
    void box(int x0, int y0, int x1, int y1, int outline, int inside = -1)
    {
        // The inside stops one pixel short of each edge; on a box too thin to have an inside the
        // fill loops simply don't run.
        if (inside >= 0)
            fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside);
        hline(x0, x1, y0, outline);
        hline(x0, x1, y1, outline);
        vline(x0, y0, y1, outline);
        vline(x1, y0, y1, outline);
    }
    // Both ends included.
    void line(int x0, int y0, int x1, int y1, int c)
    {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        // Bresenham's algorithm: err tracks the distance from the ideal line in whole numbers, and
        // both tests use the same e2, so one pass can step in x and y together. From (0,0) to
        // (2,1) err starts at 1, and the dots are (0,0), (1,1) and (2,1).
        int err = dx + dy;
        for (;;) {
            dot(x0, y0, c);
            if (x0 == x1 && y0 == y1)
                break;
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // The pixels whose centres lie inside the triangle, edges included.
    void triangle(QPointF a, QPointF b, QPointF c, int colour)
    {
        // The cross product of pq and pr: its sign tells on which side of the edge p-q the point r
        // lies, and zero means on the edge.
        const auto side = [](QPointF p, QPointF q, QPointF r) {
            return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
        };
        const int x0 = int(std::floor(std::min({a.x(), b.x(), c.x()})));
        const int x1 = int(std::ceil(std::max({a.x(), b.x(), c.x()})));
        const int y0 = int(std::floor(std::min({a.y(), b.y(), c.y()})));
        const int y1 = int(std::ceil(std::max({a.y(), b.y(), c.y()})));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const QPointF p(x, y);
                const double s1 = side(a, b, p), s2 = side(b, c, p), s3 = side(c, a, p);
                // A point is outside only if it lies on different sides of two edges. Testing for
                // mixed signs rather than one fixed sign lets callers give the corners in either
                // direction, and the tolerance keeps points on an edge despite rounding.
                const bool hasNeg = s1 < -1e-9 || s2 < -1e-9 || s3 < -1e-9;
                const bool hasPos = s1 > 1e-9 || s2 > 1e-9 || s3 > 1e-9;
                if (!(hasNeg && hasPos))
                    dot(x, y, colour);
            }
        }
    }
    // A ring between two radii around (cx, cy), from angle a0 to a1 in degrees,
    // counter-clockwise from the right as on paper.
    void arc(double cx, double cy, double r0, double r1, double a0, double a1, int c)
    {
        const int x0 = int(std::floor(cx - r1)), x1 = int(std::ceil(cx + r1));
        const int y0 = int(std::floor(cy - r1)), y1 = int(std::ceil(cy + r1));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                // Image rows grow downwards, so dy is turned round to make angles run
                // counter-clockwise.
                const double dx = x - cx, dy = cy - y;
                const double r = std::hypot(dx, dy);
                // Half a pixel is allowed on both sides, so a ring with r0 equal to r1 still comes
                // out as a line about one pixel wide.
                if (r < r0 - 0.5 || r > r1 + 0.5)
                    continue;
                // atan2 gives -180 to 180, while callers may ask for ranges beyond that. Whole
                // turns are added until the angle reaches a0: for 140 to 220, a pixel at -160
                // becomes 200 and is drawn.
                double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
                while (a < a0)
                    a += 360.0;
                if (a <= a1)
                    dot(x, y, c);
            }
        }
    }
    // Small pictures written as rows of letters; '.' and ' ' leave the pixel alone.
    void sprite(int x, int y, std::initializer_list<const char *> rows)
    {
        for (const char *row : rows) {
            for (int i = 0; row[i]; ++i) {
                const int c = colourOf(row[i]);
                if (c >= 0)
                    dot(x + i, y, c);
            }
            ++y;
        }
    }
    // Text in a 5-pixel-high font, one blank column between letters.
    void text(int x, int y, const char *s, int c)
    {
        for (; *s; ++s) {
            const Glyph &g = glyph(*s);
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; g.rows[row][col]; ++col) {
                    if (g.rows[row][col] == '#')
                        dot(x + col, y + row, c);
                }
            }
            // The advance follows the width field, not the length of the row strings, so the two
            // must agree in each glyph.
            x += g.width + 1;
        }
    }
    static int textWidth(const char *s)
    {
        // Starting at -1 takes off the blank column counted after the last letter: "APRI" is 4 *
        // (3 + 1) - 1 = 15 pixels wide. An empty string gives -1.
        int w = -1;
        for (; *s; ++s)
            w += glyph(*s).width + 1;
        return w;
    }

private:
    struct Glyph
    {
        char letter;
        int width;
        const char *rows[5];
    };

    // A linear search through the few characters the faces write. A character without an entry is
    // drawn as the first glyph, 'A', so a new label may need new rows here.
    static const Glyph &glyph(char letter)
    {
        static const Glyph glyphs[] = {
            {'A', 3, {".#.", "#.#", "###", "#.#", "#.#"}},
            {'P', 3, {"##.", "#.#", "##.", "#..", "#.."}},
            {'R', 3, {"##.", "#.#", "##.", "#.#", "#.#"}},
            {'I', 3, {"###", ".#.", ".#.", ".#.", "###"}},
            {'N', 4, {"#..#", "##.#", "#.##", "#..#", "#..#"}},
            {'E', 3, {"###", "#..", "##.", "#..", "###"}},
            {'S', 3, {".##", "#..", ".#.", "..#", "##."}},
            {'O', 3, {".#.", "#.#", "#.#", "#.#", ".#."}},
            {'0', 3, {"###", "#.#", "#.#", "#.#", "###"}},
            {'1', 2, {".#", "##", ".#", ".#", ".#"}},
            {'2', 3, {"##.", "..#", ".#.", "#..", "###"}},
            {'3', 3, {"##.", "..#", ".#.", "..#", "##."}},
            {'4', 3, {"#.#", "#.#", "###", "..#", "..#"}},
            {'5', 3, {"###", "#..", "##.", "..#", "##."}},
            {'6', 3, {".##", "#..", "##.", "#.#", ".#."}},
        };
        for (const Glyph &g : glyphs) {
            if (g.letter == letter)
                return g;
        }
        return glyphs[0];
    }

    // Case matters: 'b' is Navy and 'B' is Blue. The -1 for other letters is what makes sprite
    // skip a pixel.
    static int colourOf(char letter)
    {
        switch (letter) {
        case 'k':
            return Black;
        case 'b':
            return Navy;
        case 'g':
            return Green;
        case 'c':
            return Teal;
        case 'm':
            return Maroon;
        case 'y':
            return Olive;
        case 's':
            return Silver;
        case 'd':
            return Grey;
        case 'B':
            return Blue;
        case 'G':
            return Lime;
        case 'R':
            return Red;
        case 'Y':
            return Yellow;
        case 'w':
            return White;
        default:
            return -1;
        }
    }

    QImage &m_image;
    int m_shift;
};

// The word over the two opening commands.
void apri(Pen &p)
{
    // With a width of 15 the word starts at (26 - 15) / 2 = 5 and fills rows 0 to 4, so the
    // symbols below it begin further down.
    p.text((26 - Pen::textWidth("APRI")) / 2, 0, "APRI", Black);
}

// An arrow that curves back over its own start, its head at the left pointing down.
void undoArrow(Pen &p, double cx, double cy, double r, double thickness, int colour)
{
    // The ring runs from the lower right over the top to the left, where the head continues it.
    // For r = 9 and thickness 3 at cx = 14 the ring covers radii 7 to 9, mid is 6, and the head
    // spans x from 1.5 to 10.5.
    p.arc(cx, cy, r - thickness + 1, r, -70, 180, colour);
    const double mid = cx - r + (thickness - 1) / 2.0;
    const double half = thickness + 1.5;
    p.triangle({mid - half, cy}, {mid + half, cy}, {mid, cy + half}, colour);
}

void rolledPlan(Pen &p)
{
    apri(p);
    p.box(7, 9, 24, 24, Black, White);
    // The floor plan drawn on the sheet.
    p.box(10, 12, 21, 21, Navy);
    p.vline(15, 12, 16, Navy);
    p.hline(15, 21, 17, Navy);
    p.vline(18, 17, 21, Navy);
    p.hline(10, 12, 17, Navy);
    // The roll on the left edge.
    p.sprite(1, 7,
             {".kkkkk.", "kwwwssk", "kwwwsdk", "kwwwsdk", "kwwwsdk", "kwwwsdk", "kwwwsdk",
              "kwwwsdk", "kwwwsdk", "kwwwsdk", "kwwwsdk", "kwwwsdk", "kwwwsdk", "kwwwsdk",
              "kwwwsdk", "kwwwsdk", "kwwwsdk", "kwwwssk", ".kkkkk."});
}

void antennaMast(Pen &p)
{
    apri(p);
    // A lattice tower narrowing towards the top.
    p.line(8, 25, 11, 12, Black);
    p.line(17, 25, 14, 12, Black);
    p.hline(11, 14, 12, Black);
    const int rungs[] = {16, 20, 24};
    int previous = 12;
    for (int y : rungs) {
        // The legs move in 3 pixels over 13 rows, so the integer inset is 2 at row 16, 1 at row 20
        // and 0 at row 24. Each rung therefore ends at the legs.
        const int inset = (25 - y) * 3 / 13;
        p.hline(8 + inset, 17 - inset, y, Black);
        // The brace runs from the left end of the rung above to the right end of this one. For the
        // first rung, previous = 12 gives an inset of 3, so it starts at the top of the left leg,
        // x = 11.
        p.line(8 + (25 - previous) * 3 / 13, previous, 17 - inset, y, Black);
        previous = y;
    }
    // The pole with a panel on each side, and the waves they send.
    p.vline(12, 6, 11, Black);
    p.vline(13, 6, 11, Black);
    p.box(8, 7, 10, 12, Black, White);
    p.box(15, 7, 17, 12, Black, White);
    p.arc(12.5, 9.5, 7, 7, -40, 40, Red);
    p.arc(12.5, 9.5, 10, 10, -30, 30, Red);
    // The waves on the left cross the 180 degree mark, which is why they are given as 140 to 220
    // and not with negative angles.
    p.arc(12.5, 9.5, 7, 7, 140, 220, Red);
    p.arc(12.5, 9.5, 10, 10, 150, 210, Red);
}

void diskette(Pen &p)
{
    p.box(1, 1, 24, 24, Black, Navy);
    // The corner is painted over after the box, since the outline would otherwise cover it again.
    p.dot(24, 1, Silver); // the cut corner
    p.dot(23, 2, Black);
    // The metal shutter with its window.
    p.box(6, 1, 19, 9, Black, Silver);
    p.fill(14, 3, 16, 7, Navy);
    // The label.
    p.box(4, 13, 21, 24, Black, White);
    p.hline(6, 19, 16, Grey);
    p.hline(6, 19, 19, Grey);
    p.hline(6, 15, 22, Grey);
}

void printer(Pen &p)
{
    // The sheet going in at the back.
    p.box(6, 0, 19, 10, Black, White);
    p.hline(8, 17, 3, Grey);
    p.hline(8, 17, 5, Grey);
    p.hline(8, 14, 7, Grey);
    // The body.
    p.box(1, 10, 24, 20, Black, Silver);
    p.hline(2, 23, 11, White);
    p.hline(2, 23, 19, Grey);
    p.hline(5, 20, 16, Black);
    p.fill(20, 13, 21, 14, Lime);
    // The printed sheet coming out in front.
    p.box(5, 16, 20, 25, Black, White);
    p.hline(7, 18, 19, Navy);
    p.hline(7, 18, 21, Navy);
    p.hline(7, 14, 23, Navy);
}

void exitDoor(Pen &p)
{
    // The frame with the dark doorway.
    p.box(10, 0, 24, 25, Black, Maroon);
    p.fill(12, 2, 22, 25, Black);
    // The door, swung open towards the room, hinged on the right.
    for (int x = 17; x <= 22; ++x) {
        // The door gets shorter towards its free edge: column 22 runs from row 2 to 25, column 17
        // only from 4 to 23, which gives the impression of depth.
        const int top = 2 + (22 - x) / 2;
        p.vline(x, top, 25 - (22 - x) / 2, Olive);
        p.dot(x, top, Black);
    }
    p.vline(17, 5, 22, Black);
    p.dot(18, 13, Yellow);
    // The arrow leaving to the left.
    p.sprite(0, 6,
             {"......k", ".....kk", "....kGk", "...kGGk", "..kGGGkkkkkkkkkk", ".kGGGGGGGGGGGGGk",
              "kGGGGGGGGGGGGGGk", ".kGGGGGGGGGGGGGk", "..kGGGkkkkkkkkkk", "...kGGk", "....kGk",
              ".....kk", "......k"});
}

void undo(Pen &p)
{
    undoArrow(p, 14, 14, 9, 3, Navy);
}

void clipboard(Pen &p)
{
    p.box(2, 3, 18, 24, Black, Olive);
    p.fill(4, 6, 16, 22, Yellow);
    p.box(4, 6, 16, 22, Olive);
    // The clip.
    p.box(6, 1, 14, 5, Black, Silver);
    p.hline(8, 12, 0, Black);
    // The sheet laid on it.
    p.box(11, 10, 24, 25, Black, White);
    p.hline(13, 22, 13, Grey);
    p.hline(13, 22, 15, Grey);
    p.hline(13, 22, 17, Grey);
    p.hline(13, 22, 19, Grey);
    p.hline(13, 18, 21, Grey);
}

// A ruler along a side, with ticks every two pixels and longer ones every eight.
void ruler(Pen &p, int x0, int y0, int x1, int y1, bool horizontal)
{
    p.box(x0, y0, x1, y1, Black, Yellow);
    if (horizontal) {
        // Distances count from the left end: offsets 2, 4 and 6 get ticks of two pixels, offset 8
        // one of three.
        for (int x = x0 + 2; x < x1; x += 2)
            p.vline(x, y0 + 1, y0 + ((x - x0) % 8 == 0 ? 3 : 2), Black);
    } else {
        // The upright ruler counts from its bottom end, so its zero lies where the two rulers
        // meet.
        for (int y = y1 - 2; y > y0; y -= 2)
            p.hline(x0 + 1, x0 + ((y1 - y) % 8 == 0 ? 3 : 2), y, Black);
    }
}

void calibrationCancel(Pen &p)
{
    ruler(p, 0, 19, 25, 25, true);
    // Both rulers include row 19, so their outlines join in the corner instead of leaving a double
    // line.
    ruler(p, 0, 4, 6, 19, false);
    undoArrow(p, 16, 9, 6, 2, Navy);
}

void cross(Pen &p, int x, int y, int c)
{
    p.hline(x - 3, x + 3, y, c);
    p.vline(x, y - 3, y + 3, c);
}

void referenceCancel(Pen &p)
{
    p.line(4, 21, 21, 15, Blue);
    cross(p, 4, 21, Black);
    cross(p, 21, 15, Black);
    undoArrow(p, 12, 8, 6, 2, Navy);
}

void compassRose(Pen &p)
{
    const QPointF c(12, 12);
    p.arc(c.x(), c.y(), 6, 6, 0, 360, Grey);
    // Four points, each half dark and half light.
    const QPointF tips[] = {{12, 5}, {19, 12}, {12, 19}, {5, 12}};
    // Tips and waist points both go clockwise from the top, so tip i lies between waist[i] after
    // it and waist[(i + 3) % 4] before it. For the top tip these are the points at index 0 and
    // index 3.
    const QPointF waist[] = {{14.5, 9.5}, {14.5, 14.5}, {9.5, 14.5}, {9.5, 9.5}};
    for (int i = 0; i < 4; ++i)
        p.triangle(c, tips[i], waist[(i + 3) % 4], White);
    // A second pass, so the dark halves and outlines lie over all the light halves, whose edges
    // include the shared pixels.
    for (int i = 0; i < 4; ++i) {
        p.triangle(c, tips[i], waist[i], Black);
        for (const QPointF &w : {waist[i], waist[(i + 3) % 4]})
            p.line(int(tips[i].x()), int(tips[i].y()), int(std::lround(w.x())),
                   int(std::lround(w.y())), Black);
    }
    p.dot(12, 12, Red);
    p.text(11, 0, "N", Black);
    p.text(11, 21, "S", Black);
    p.text(0, 10, "O", Black);
    p.text(22, 10, "E", Black);
}

void drawingCompasses(Pen &p)
{
    // The arc it has drawn.
    p.arc(12.5, 6, 19, 19, 242, 298, Red);
    // Handle and hinge.
    p.fill(12, 0, 13, 2, Black);
    p.box(10, 2, 15, 6, Black, Silver);
    // The needle leg.
    p.line(11, 6, 5, 21, Navy);
    p.line(12, 6, 6, 21, Navy);
    p.line(10, 6, 4, 21, Black);
    p.line(5, 22, 5, 24, Black);
    // The pencil leg.
    p.line(14, 6, 17, 14, Navy);
    p.line(13, 6, 16, 14, Navy);
    p.line(15, 6, 18, 14, Black);
    p.box(16, 14, 19, 20, Black, Yellow);
    p.sprite(16, 21, {"kyyk", ".kk."});
}

void scaleBar(Pen &p)
{
    p.box(1, 8, 24, 14, Black, White);
    // The dark stretches leave the box's outline alone; the upright marks at 1, 12 and 24 follow
    // later and so stay whole.
    p.fill(2, 9, 6, 13, Black);
    p.fill(13, 9, 18, 13, Black);
    p.vline(1, 5, 14, Black);
    p.vline(12, 6, 14, Black);
    p.vline(24, 5, 14, Black);
    p.text(0, 17, "0", Black);
    p.text(11, 17, "5", Black);
    p.text(19, 17, "10", Black);
}

void legend(Pen &p)
{
    p.box(0, 0, 25, 25, Black, White);
    struct Row
    {
        const char *level;
        int colour;
    };
    const Row rows[] = {{"20", Red}, {"6", Blue}, {"4", Black}, {"3", Lime}};
    // Rows start at 2, 8, 14 and 20. The last swatch ends at row 24, just above the frame's bottom
    // line, so a fifth row would not fit.
    int y = 2;
    for (const Row &row : rows) {
        // Right-aligned so that the last column is x = 9: "20" is 7 pixels wide and starts at 3,
        // "6" is 3 wide and starts at 7.
        p.text(10 - Pen::textWidth(row.level), y, row.level, Black);
        p.box(13, y, 23, y + 4, Black, row.colour);
        y += 6;
    }
}

// Ties the two companion names of a button to one drawing function. The names must match those in
// toolbarButtons letter for letter, or the button gets a null picture.
struct Face
{
    const char *up;
    const char *down;
    void (*symbol)(Pen &);
};

const Face faces[] = {
    {"bapriup", "bapridn", rolledPlan},
    {"bapriantup", "bapriantdn", antennaMast},
    {"bsalvaup", "bsalvadn", diskette},
    {"bstampaup", "bstampadn", printer},
    {"besciup", "bescidn", exitDoor},
    {"bannullaup", "bannulladn", undo},
    {"bincollaup", "bincolladn", clipboard},
    {"bcalibup", "bcalibdn", calibrationCancel},
    {"briferup", "briferdn", referenceCancel},
    {"bbussolaup", "bbussoladn", compassRose},
    {"braggioup", "braggiodn", drawingCompasses},
    {"bscalaup", "bscaladn", scaleBar},
    {"blegendaup", "blegendadn", legend},
};

// Draws from the back to the front: silver ground, black border, edge lines, then the symbol. An
// indexed image takes palette indices in fill and setPixel, so the Colour values go in directly.
QImage drawFace(void (*symbol)(Pen &), bool down)
{
    QImage image(faceSize, faceSize, QImage::Format_Indexed8);
    QList<QRgb> table;
    for (int i = 0; i < 16; ++i)
        table.append(paletteColor(i).rgb());
    image.setColorTable(table);
    image.fill(Silver);

    const int last = faceSize - 1;
    const int light = down ? Grey : White;
    const int shadow = down ? White : Grey;
    for (int i = 0; i <= last; ++i) {
        image.setPixel(i, 0, Black);
        image.setPixel(i, last, Black);
        image.setPixel(0, i, Black);
        image.setPixel(last, i, Black);
    }
    // Shadow goes first and runs one pixel further than the light. The light lines then stop at
    // 29, leaving the corners (30, 1) and (1, 30) to the shadow, while (1, 1) is light.
    for (int i = 1; i < last; ++i) {
        image.setPixel(i, last - 1, shadow);
        image.setPixel(last - 1, i, shadow);
    }
    for (int i = 1; i < last - 1; ++i) {
        image.setPixel(i, 1, light);
        image.setPixel(1, i, light);
    }

    // A shift of 3 centres the 26-pixel symbol in the 32-pixel face; 4 makes it sink with the
    // pressed button.
    Pen pen(image, down ? 4 : 3);
    symbol(pen);
    return image;
}

} // namespace

// The comparison is case-sensitive, and the picture is drawn anew on each call; nothing is cached
// here.
QImage toolbarPicture(const QString &companionName)
{
    for (const Face &face : faces) {
        if (companionName == QLatin1String(face.up))
            return drawFace(face.symbol, false);
        if (companionName == QLatin1String(face.down))
            return drawFace(face.symbol, true);
    }
    return {};
}

} // namespace ondaviva
