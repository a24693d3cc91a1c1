/*
 * Puts each question to the user in a modal Qt dialog and turns the outcome into a plain value.
 * Each method builds its dialog on the stack, runs it with exec and reads the answer before the
 * dialog goes. Opening and saving share runFileDialog, which also writes the chosen name back into
 * the caller's settings.
 */
#include "ui/qtprompts.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>

namespace ondaviva {

namespace {

QMessageBox::Icon toQt(Prompts::Icon icon)
{
    switch (icon) {
    case Prompts::Icon::Critical:
        return QMessageBox::Critical;
    case Prompts::Icon::Warning:
        return QMessageBox::Warning;
    case Prompts::Icon::Information:
        // Leaves the switch for the return below, so a value outside the enumeration also gets the
        // information icon.
        break;
    }
    return QMessageBox::Information;
}

// Builds Qt's filter string: a description "Immagini" with the patterns "*.bmp;*.jpg" becomes
// "Immagini (*.bmp *.jpg)", and ";;" stands between one filter and the next.
QString nameFilters(const QList<FileFilter> &filters)
{
    QStringList parts;
    for (const FileFilter &f : filters) {
        QStringList patterns = f.patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file, also one without an extension.
        patterns.replaceInStrings(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt takes the patterns from the trailing parentheses; the dialog hides them, so the
        // user reads the description word for word.
        parts << QStringLiteral("%1 (%2)").arg(f.description, patterns.join(QLatin1Char(' ')));
    }
    return parts.join(QStringLiteral(";;"));
}

QString runFileDialog(QWidget *parent, FileDialogSettings &settings, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, settings.title, settings.folder, nameFilters(settings.filters));
    dialog.setAcceptMode(mode);
    // Opening demands a file that exists; saving must also accept a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    if (!settings.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(settings.defaultSuffix);
    if (!settings.fileName.isEmpty())
        dialog.selectFile(settings.fileName);
    // On Cancel the settings stay as they were, so the former name is offered again.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    // The full path is kept, not just the name, so the next showing can select the same file.
    settings.fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return settings.fileName;
}

} // namespace

void QtPrompts::message(Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtPrompts::askYesNo(Icon icon, const QString &title, const QString &text, bool noIsDefault)
{
    QMessageBox box(toQt(icon), title, text, QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(noIsDefault ? QMessageBox::No : QMessageBox::Yes);
    // Esc counts as No, the one button with that role, so only a press of Yes gives true.
    return box.exec() == QMessageBox::Yes;
}

int QtPrompts::chooseOne(const QString &title, const QString &text, const QStringList &buttons)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, m_parent);
    // Kept in the order of the captions, since Qt may place the buttons differently on screen. The
    // index returned is the position here: with two captions, pressing the second gives 1.
    QList<QAbstractButton *> made;
    for (const QString &caption : buttons)
        made << box.addButton(caption,
                              made.isEmpty() ? QMessageBox::AcceptRole : QMessageBox::ActionRole);
    if (!made.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton *>(made.first()));
    box.exec();
    // A button not in the list, or none, gives -1; that covers the OK button Qt adds when there
    // are no captions.
    return made.indexOf(box.clickedButton());
}

int QtPrompts::chooseFromList(const QString &title, const QString &text, const QStringList &items,
                              int current)
{
    QInputDialog dialog(m_parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    // Every item in sight at once, as a list rather than a drop-down.
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    // A position outside the list, such as -1, is passed over and Qt's own first choice stands.
    if (current >= 0 && current < items.size())
        dialog.setTextValue(items[current]);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QStringLiteral("Annulla"));
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    // The choice is found again by its text, so the items must differ from one another for the
    // index to be exact.
    return int(items.indexOf(dialog.textValue()));
}

std::optional<QString> QtPrompts::inputBox(const QString &prompt, const QString &title,
                                           const QString &defaultText)
{
    // Tells Cancel apart from an empty text confirmed with OK, which is returned as an empty
    // string and not as nullopt.
    bool ok = false;
    const QString text =
        QInputDialog::getText(m_parent, title, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

QString QtPrompts::openFile(FileDialogSettings &settings)
{
    return runFileDialog(m_parent, settings, QFileDialog::AcceptOpen);
}

QString QtPrompts::saveFile(FileDialogSettings &settings)
{
    return runFileDialog(m_parent, settings, QFileDialog::AcceptSave);
}

bool QtPrompts::choosePrinter(QPrinter &printer, const QString &title)
{
    // The dialog works on the caller's own printer, so what the user sets on accepting is already
    // there when this returns.
    QPrintDialog dialog(&printer, m_parent);
    dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace ondaviva
