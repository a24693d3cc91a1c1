#pragma once

#include "model/filefilter.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

namespace ondaviva {

// The settings of one open or save dialog. The window keeps one per dialog for its whole
// life, so the name a dialog returned last is offered again at its next showing.
struct FileDialogSettings
{
    QString title;
    QList<FileFilter> filters;
    QString folder;   // where the dialog starts
    QString fileName; // the name offered, and the one chosen last
    QString defaultSuffix;
};

// Message boxes, input boxes and file dialogs. The program shows real dialogs; tests use a
// scripted stand-in that records what was asked and answers as told.
class Prompts
{
public:
    enum class Icon { Critical, Information, Warning };

    virtual ~Prompts() = default;

    // A message with an OK button.
    virtual void message(Icon icon, const QString &title, const QString &text) = 0;
    // Yes and No buttons; true for Yes. noIsDefault makes No the default button.
    virtual bool askYesNo(Icon icon, const QString &title, const QString &text,
                          bool noIsDefault) = 0;
    // A question answered by one of several buttons, the first the default; the index of the
    // button pressed, or -1 when the box was closed without one.
    virtual int chooseOne(const QString &title, const QString &text, const QStringList &buttons)
    {
        (void)title;
        (void)text;
        (void)buttons;
        return -1;
    }
    // One item of a list, `current` chosen to begin with (OK takes it); the index of the item
    // chosen, or -1 on Annulla.
    virtual int chooseFromList(const QString &title, const QString &text, const QStringList &items,
                               int current)
    {
        (void)title;
        (void)text;
        (void)items;
        (void)current;
        return -1;
    }
    // The text typed; empty on Cancel.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
    // The chosen file name, or the empty text on Cancel. A chosen name is kept in the
    // settings.
    virtual QString openFile(FileDialogSettings &settings) = 0;
    virtual QString saveFile(FileDialogSettings &settings) = 0;
    // Runs a dialog of the program's own modally; its result (QDialog::Accepted or Rejected).
    virtual int runDialog(QDialog &dialog) { return dialog.exec(); }
    // The print dialog: true when the user chose to print, with the printer set up.
    virtual bool choosePrinter(QPrinter &printer, const QString &title)
    {
        (void)printer;
        (void)title;
        return false;
    }
};

} // namespace ondaviva
