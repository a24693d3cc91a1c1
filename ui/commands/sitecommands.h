#pragma once

#include "model/levels.h"
#include "model/site.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace ondaviva {

class Document;
class PuntiVerifica;
class Sorgenti;
struct CommandContext;

// The commands of the "Sito" menu over the document's site, and the windows they open (the
// sources and the verification points), kept up to date with every edit.
class SiteCommands : public QObject
{
    Q_OBJECT
public:
    struct Hooks
    {
        std::function<void(const FieldLevelSet &)> useLevels; // the document's and the panel's
    };

    SiteCommands(CommandContext &context, Hooks hooks, QObject *parent = nullptr);

    // Ctrl + left click: marks a verification point with the total field there, and takes
    // the snapshot.
    void addVerificationPoint(QPointF at);

    // The "Sito" menu.
    void msorgentiClick();
    void mcampoClick();
    void mcancsitoClick();
    void mpuntiClick();
    // Livelli di campo...: the levels of the drawing, undoable and remembered for the next
    // start.
    void mlivelliClick();
    // Quote di valutazione...: the heights the field is evaluated at, undoable.
    void mquoteClick();
    // Sezione verticale...: the next two left clicks on the plan are A and B; then the height
    // range is asked, the section joins the site (undoably) and opens in its own window.
    void msezioneClick();
    // Whether a section's points are awaited.
    bool isPickingSection() const { return m_sectionPick.has_value(); }
    // A click on the plan while a section is being picked: true when the section took it (a
    // right click cancels).
    bool sectionClick(int button, QPointF at);
    // Esc while a section is being picked.
    void cancelSection();
    // The same without a word, for a plan that went: true when the points were awaited.
    bool dropSection();
    // The site's sections, in the order they were made.
    const std::vector<SiteSection> &sections() const;
    // Verifica limiti...: chooses the norm, paints the outlines of the limit and of the
    // attention value, and says whether every point complies.
    void mverificaClick();
    // Ridisegna dal sito: the canvas made again from the plan as opened and the site.
    void mridisegnaClick();
    // Dati del sito...: who and where, undoable.
    void mdatiClick();

private:
    void removeSources(const QList<int> &rows);
    void typePlaneHeight(const QString &text);
    void typeSourceValue(int row, int column, const QString &text);
    void removePoints(const QList<int> &rows);
    void typePointHeight(int row, const QString &text);
    void typePointName(int row, const QString &text);
    void choosePointEnvironment(int row, Environment environment);
    // Refuses a typed value with its message, or changes the site with it.
    bool applyTyped(const QString &text,
                    const std::function<std::optional<QString>(double)> &problem,
                    const std::function<void(Site &, double)> &apply);
    void refreshWindow();

    CommandContext &m_context;
    Document &m_doc;
    Hooks m_hooks;
    std::optional<std::optional<QPointF>> m_sectionPick; // picking; A once clicked
    QPointer<Sorgenti> m_sorgenti;
    QPointer<PuntiVerifica> m_punti;
};

} // namespace ondaviva
