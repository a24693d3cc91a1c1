#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace ondaviva {

class ImageButton;

// One button of the toolbar strip and the menu item whose command it runs.
struct ToolbarButton
{
    const char *name; // the button's object name
    const char *toolTip;
    const char *menuItem;  // object name of the menu item's action
    const char *upPicture; // companion pictures (see toolbarPicture())
    const char *downPicture;
};

// The thirteen buttons in the order of the strip; button i lies at x = 1 + 33 * i, y = 3.
inline constexpr ToolbarButton toolbarButtons[] = {
    {"bapripro", "Apri planimetria", "maprimappa", "bapriup", "bapridn"},
    {"bapriant", "Apri file antenna", "mapriantenna", "bapriantup", "bapriantdn"},
    {"bsalva", "Salva il lavoro", "msalva", "bsalvaup", "bsalvadn"},
    {"bstampa", "Stampa", "mstampa", "bstampaup", "bstampadn"},
    {"besci", "Esci", "mexit", "besciup", "bescidn"},
    {"bannulla", "Annulla ultima operazione", "mannulla", "bannullaup", "bannulladn"},
    {"bincolla", "Incolla", "mincolla", "bincollaup", "bincolladn"},
    {"bcalib", "Annulla calibrazione", "mcanccal", "bcalibup", "bcalibdn"},
    {"brifer", "Annulla riferimento", "mcancrif", "briferup", "briferdn"},
    {"bbussola", "Inserisci punti cardinali", "mbuss", "bbussolaup", "bbussoladn"},
    {"braggio", "Inserisci area circolare", "mraggio", "braggioup", "braggiodn"},
    {"bscala", "Inserisci scala", "mscala", "bscalaup", "bscaladn"},
    {"blegenda", "Inserisci legenda", "mlegenda", "blegendaup", "blegendadn"},
};

// The image buttons of the toolbar strip `v`. Each click asks for the command of the
// button's menu item; the buttons add nothing to the commands.
class Toolbar : public QObject
{
    Q_OBJECT
public:
    // Creates the buttons as children of the strip; the toolbar lives as long as the strip.
    explicit Toolbar(QWidget *strip);

    // The button with that object name, or null.
    ImageButton *button(const QString &name) const;

    // Runs every click through the menu: the QAction named like the button's menu item,
    // found among window's children when the click comes, is triggered.
    void runMenuCommandsOf(QWidget *window);

signals:
    // A button was clicked: run the command of the menu item with this object name.
    void commandRequested(const QString &menuItem);
};

} // namespace ondaviva
