#pragma once

#include "ui/prompts.h"

#include <QList>
#include <QPrinter>
#include <QStringList>

#include <functional>

namespace ondaviva::test {

// Prompts that answer from a script and record every question.
class FakePrompts : public Prompts
{
public:
    struct Asked
    {
        QString kind; // "message", "yesno", "choose", "list", "input", "open", "save"
        Icon icon = Icon::Information;
        QString title;
        QString text;
        bool noIsDefault = false;
        FileDialogSettings dialog;
    };

    QList<Asked> asked;
    QList<bool> yesNoAnswers;
    QStringList inputAnswers; // a null text stands for Cancel
    QList<int> choiceAnswers;
    // Answers of the lists: an index, -1 for Annulla, takeDefault for OK on the item chosen to
    // begin with. The item each list began with is recorded in listDefaults.
    static constexpr int takeDefault = -2;
    QList<int> listAnswers;
    QList<int> listDefaults;
    QStringList fileAnswers;
    // What the user does in a dialog of the program's own; none: it is cancelled.
    std::function<void(QDialog &)> inDialog;
    // The print dialog prints into this PDF file; empty: the dialog is cancelled.
    QString printToPdf;

    void message(Icon icon, const QString &title, const QString &text) override
    {
        asked.append({QStringLiteral("message"), icon, title, text, false, {}});
    }
    bool askYesNo(Icon icon, const QString &title, const QString &text, bool noIsDefault) override
    {
        asked.append({QStringLiteral("yesno"), icon, title, text, noIsDefault, {}});
        return yesNoAnswers.isEmpty() ? false : yesNoAnswers.takeFirst();
    }
    int chooseOne(const QString &title, const QString &text, const QStringList &buttons) override
    {
        asked.append({QStringLiteral("choose"), Icon::Information, title, text, false, {}});
        asked.last().dialog.filters.clear();
        for (const QString &b : buttons)
            asked.last().dialog.filters.append({b, {}});
        return choiceAnswers.isEmpty() ? -1 : choiceAnswers.takeFirst();
    }
    int chooseFromList(const QString &title, const QString &text, const QStringList &items,
                       int current) override
    {
        asked.append({QStringLiteral("list"), Icon::Information, title, text, false, {}});
        for (const QString &item : items)
            asked.last().dialog.filters.append({item, {}});
        listDefaults.append(current);
        const int answer = listAnswers.isEmpty() ? -1 : listAnswers.takeFirst();
        return answer == takeDefault ? current : answer;
    }
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override
    {
        asked.append({QStringLiteral("input"), Icon::Information, title, prompt, false, {}});
        asked.last().dialog.fileName = defaultText;
        const QString answer = inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }
    QString openFile(FileDialogSettings &settings) override { return file("open", settings); }
    QString saveFile(FileDialogSettings &settings) override { return file("save", settings); }

    int runDialog(QDialog &dialog) override
    {
        asked.append(
            {QStringLiteral("dialog"), Icon::Information, dialog.windowTitle(), {}, false, {}});
        dialog.setResult(QDialog::Rejected);
        if (inDialog)
            inDialog(dialog);
        return dialog.result();
    }
    bool choosePrinter(QPrinter &printer, const QString &title) override
    {
        asked.append({QStringLiteral("print"), Icon::Information, title, {}, false, {}});
        if (printToPdf.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printToPdf);
        return true;
    }

private:
    QString file(const char *kind, FileDialogSettings &settings)
    {
        asked.append(
            {QString::fromLatin1(kind), Icon::Information, settings.title, {}, false, settings});
        const QString answer = fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        if (!answer.isEmpty())
            settings.fileName = answer;
        return answer;
    }
};

} // namespace ondaviva::test
