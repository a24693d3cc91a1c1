#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace ondaviva {

struct CommandContext;

// The antenna information window `infoant`: the picture that belongs to an antenna.
// It reads the antenna's name from the hand-off file when it is loaded, and again each time
// the command runs while it is open. Closing deletes it.
class Infoant : public QWidget
{
    Q_OBJECT
public:
    explicit Infoant(QWidget *parent = nullptr);

    // The load step: reads the hand-off file and the antenna's picture. False when either
    // cannot be read, or the name would lead out of the antenna folder; the window is then
    // not to be shown.
    bool load();

    // The name read from the hand-off file.
    QString antennaName() const { return m_antennaName; }

private:
    QLabel *m_picture1;
    QString m_antennaName;
};

// The antenna information command (menu item `minfoant`): hands the loaded antenna's name
// to the information window through the hand-off file and shows the window, loading it; an
// open window loads the antenna again and comes to the front, or closes when the antenna has
// no picture. Without an antenna it shows the message that one must be opened first. Errors
// end the command without a word.
void minfoantClick(CommandContext &s, QPointer<Infoant> &window);

} // namespace ondaviva
