/*
 * Asks for the map coordinates of two plan points and their reference system, and closes with OK
 * only after the values were read and the fit was applied. accept() hands the typed texts to
 * readControlPoints(), then the resulting fit to the callback given at construction.
 * georeferenceFromControlPoints() supplies that callback, which passes the fit to the calibration
 * commands.
 */
#include "ui/georeferenzia.h"

#include "model/georeference.h"
#include "model/numbers.h"
#include "model/worksheet.h"
#include "ui/commands/calibrationcommands.h"
#include "ui/commands/commandcontext.h"
#include "ui/okcancel.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "work/document.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace ondaviva {

// Built once, so the returned reference stays valid. The constructor looks a system up by its code
// followed by " - ", so each entry must keep that separator.
const QStringList &listedSystems()
{
    static const QStringList systems = {
        QString::fromLatin1(defaultCrs) + QStringLiteral(" - WGS 84 / UTM 32N"),
        QStringLiteral("EPSG:6707 - RDN2008 / UTM 32N"),
        QStringLiteral("EPSG:6708 - RDN2008 / UTM 33N"),
        QStringLiteral("EPSG:32633 - WGS 84 / UTM 33N"),
        QStringLiteral("EPSG:3003 - Monte Mario / Italy 1"),
        QStringLiteral("EPSG:3004 - Monte Mario / Italy 2"),
    };
    return systems;
}

Georeferenzia::Georeferenzia(Prompts &prompts, QPointF canvas1, QPointF canvas2, const QString &crs,
                             std::function<bool(const ControlFit &)> apply, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_canvas1(canvas1), m_canvas2(canvas2),
      m_apply(std::move(apply))
{
    setObjectName(QStringLiteral("Georeferenzia"));
    setWindowTitle(texts::georeferenceTitle);
    auto *form = new QFormLayout(this);
    const char *names[] = {"est1", "nord1", "est2", "nord2"};
    // Boxes 0 and 1 belong to the first point, 2 and 3 to the second; i / 2 + 1 gives the point's
    // number, and a heading goes in before boxes 0 and 2. The cast needs ControlBox to count its
    // coordinates in this same order.
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0) {
            const QPointF at = i == 0 ? canvas1 : canvas2;
            form->addRow(new QLabel(texts::controlPointCaption.arg(i / 2 + 1).arg(
                                        plainNumber(at.x()), plainNumber(at.y())),
                                    this));
        }
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QString::fromLatin1(names[i]));
        form->addRow(controlBoxCaption(static_cast<ControlBox>(i)), m_boxes[i]);
    }
    m_crs = new QComboBox(this);
    m_crs->setObjectName(QStringLiteral("crs"));
    m_crs->setEditable(true);
    m_crs->setInsertPolicy(QComboBox::NoInsert);
    m_crs->addItems(listedSystems());
    m_crs->setMinimumContentsLength(30);
    // The site's own system first, whether listed or typed once.
    const int listed = m_crs->findText(crs + QStringLiteral(" - "), Qt::MatchStartsWith);
    // The separator in the search keeps a code from matching a longer one, as EPSG:300 would
    // EPSG:3003. With an empty code nothing matches and the first entry stays chosen.
    if (listed >= 0)
        m_crs->setCurrentIndex(listed);
    else if (!crs.isEmpty())
        m_crs->setEditText(crs);
    form->addRow(controlBoxCaption(ControlBox::Crs), m_crs);
    form->addRow(okCancelButtons(this));
    m_boxes[0]->setFocus();
}

void Georeferenzia::accept()
{
    const ControlPointsRead read = readControlPoints(
        m_canvas1, m_canvas2,
        {m_boxes[0]->text(), m_boxes[1]->text(), m_boxes[2]->text(), m_boxes[3]->text()},
        m_crs->currentText());
    if (!read.fit) {
        m_prompts.message(Prompts::Icon::Critical, texts::attention, read.error);
        // The system's box is tested first because it has no place in m_boxes, which the next
        // branch indexes.
        if (read.badBox == ControlBox::Crs)
            m_crs->setFocus();
        else if (read.badBox)
            m_boxes[int(*read.badBox)]->setFocus();
        return;
    }
    // Applying comes before closing, so a refused scale leaves the dialog open with its texts
    // still there to correct.
    if (!m_apply(*read.fit)) {
        m_prompts.message(Prompts::Icon::Critical, texts::attention,
                          texts::controlScaleOutOfRange.arg(plainNumber(read.fit->metresPerPixel)));
        return;
    }
    // The base class's version is what closes the dialog with Accepted.
    QDialog::accept();
}

bool georeferenceFromControlPoints(CommandContext &context, CalibrationCommands &calibration,
                                   QPointF canvas1, QPointF canvas2)
{
    const std::optional<Georeference> &now = context.document.ws().georeference;
    // A plan already georeferenced offers its own system, otherwise the default. The callback
    // captures by reference, which holds because the dialog lives and runs within this call.
    Georeferenzia dialog(
        context.prompts, canvas1, canvas2, now ? now->crs : QString::fromLatin1(defaultCrs),
        [&](const ControlFit &fit) {
            return calibration.calibrateFromGeoreference(fit, texts::controlPointsHow);
        },
        context.window);
    return context.prompts.runDialog(dialog) == QDialog::Accepted;
}

} // namespace ondaviva
