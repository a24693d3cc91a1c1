/*
 * Declares the prompts that appear on screen as Qt dialogs. The parent window is the only state;
 * what a file dialog remembers lives in the settings its caller passes in.
 */
#pragma once

#include "ui/prompts.h"

class QWidget;

namespace ondaviva {

// Prompts shown with the standard Qt dialogs, parented to a window.
class QtPrompts : public Prompts
{
public:
    explicit QtPrompts(QWidget *parent) : m_parent(parent) {}

    void message(Icon icon, const QString &title, const QString &text) override;
    bool askYesNo(Icon icon, const QString &title, const QString &text, bool noIsDefault) override;
    int chooseOne(const QString &title, const QString &text, const QStringList &buttons) override;
    int chooseFromList(const QString &title, const QString &text, const QStringList &items,
                       int current) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    QString openFile(FileDialogSettings &settings) override;
    QString saveFile(FileDialogSettings &settings) override;
    bool choosePrinter(QPrinter &printer, const QString &title) override;

private:
    // Not owned. It is handed to each dialog as its parent, so it must still exist whenever a
    // prompt is shown.
    QWidget *m_parent;
};

} // namespace ondaviva
