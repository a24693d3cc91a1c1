#pragma once

#include <QImage>
#include <QString>

namespace ondaviva {

// The face of a toolbar button by the name of its companion picture ("bapriup",
// "bapridn", "bsalvaup", ...): a 32 x 32 picture in the sixteen colours, frame included.
// The up face is raised (white edges top and left, grey bottom and right), the down face
// sunken (edges swapped, symbol one pixel further right and down). A null image for a
// name that is not a companion picture.
QImage toolbarPicture(const QString &companionName);

} // namespace ondaviva
