#pragma once

#include <QString>

namespace ondaviva {

// The frequencies that manufacturers' files named for the antenna files imported from them,
// kept in antenne/frequenze.ini by file name, so that a source drawn with such an antenna
// starts with its frequency, even after a restart. False when it could not be kept.
bool keepAntennaFrequency(const QString &antennaPath, double frequencyMHz);
// 0 when none was kept.
double antennaFrequency(const QString &antennaPath);

} // namespace ondaviva
