#pragma once

#include <QPointer>
#include <QWidget>

class QTextEdit;

namespace ondaviva {

// The licence window `licenza`: the licence text of the installation folder, shown as it
// is written, markup included. Closing deletes it.
class Licenza : public QWidget
{
    Q_OBJECT
public:
    explicit Licenza(QWidget *parent = nullptr);

    // The load step: reads the licence file. False when it cannot be read; the window is
    // then not to be shown.
    bool load();

private:
    QTextEdit *m_licenza;
};

// The licence command (menu item `mlicenza`): shows the licence window, loading it if
// `window` holds none; a loaded window is only brought to the front.
void mlicenzaClick(QWidget *mainWindow, QPointer<Licenza> &window);

} // namespace ondaviva
