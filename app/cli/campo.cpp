#include "app/cli/commands.h"
#include "model/calibration.h"
#include "model/field.h"
#include "model/mapcoordinates.h"
#include "model/messages.h"

namespace ondaviva {

// --campo: the total field at one point, in V/m.
int campoCommand(const CommandCall &call)
{
    const QStringList &position = call.rest();
    const HeightOption height = heightOption(call.arguments);
    if (position.size() != 2)
        return refuse(QStringLiteral("--campo vuole il file del sito e le coordinate X Y in "
                                     "pixel"));
    const std::optional<double> x = coordinate(position[0]);
    const std::optional<double> y = coordinate(position[1]);
    if (!x || !y)
        return refuse(QStringLiteral("le coordinate \"%1 %2\" non sono numeri")
                          .arg(quotedValue(position[0]), quotedValue(position[1])));
    if (!height.problem.isEmpty())
        return refuse(height.problem);
    QString problem;
    std::optional<CommandSite> read = readCommandSite(call.site("campo"), &problem);
    if (!read)
        return refuse(problem);
    const SiteFile &file = read->file;
    VerificationPoint point(*x, *y);
    // In metres from the reference point, as the panel measures distances: pixels from there.
    if (call.isSet("metri")) {
        if (!file.calibration || file.calibration->refX == 0 || !isCalibrated(file.metresPerPixel))
            return refuse(QStringLiteral("il sito non ha un punto di riferimento su una "
                                         "planimetria calibrata: --metri non si può usare"));
        point.at = QPointF(file.calibration->refX, file.calibration->refY) +
                   metresToPixels(point.at, file.metresPerPixel);
    }
    point.height = height.metres;
    // The total a verification point there would have: the one rule of every table.
    Site site = std::move(read->file.site);
    site.verificationPoints = {point};
    say(stdout, QString::number(totalFieldsAtPoints(site).front(), 'f', 3));
    return 0;
}

} // namespace ondaviva
