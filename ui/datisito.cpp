#include "ui/datisito.h"

#include "model/sitefile.h"
#include "ui/okcancel.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ondaviva {

DatiSito::DatiSito(const SiteInfo &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("datiSito"));
    setWindowTitle(QStringLiteral("Dati del sito"));
    const auto line = [this](const char *name, const QString &text) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(360);
        edit->setMaxLength(int(maxSiteTextLength));
        edit->setText(text);
        edit->setToolTip(QStringLiteral("Al massimo %1 caratteri").arg(maxSiteTextLength));
        return edit;
    };
    m_name = line("nome", current.name);
    m_address = line("indirizzo", current.address);
    m_operator = line("gestore", current.operatorName);
    m_author = line("tecnico", current.author);
    m_notes = new QPlainTextEdit(current.notes, this);
    m_notes->setObjectName(QStringLiteral("note"));
    m_notes->setTabChangesFocus(true);
    m_notes->setToolTip(QStringLiteral("Al massimo %1 caratteri").arg(maxSiteNotesLength));
    // A plain text box has no length of its own: what goes past the bound is taken back from
    // the end of what was just typed or pasted.
    connect(m_notes->document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) {
                m_lastChange = {position, added};
            });
    connect(m_notes, &QPlainTextEdit::textChanged, this, &DatiSito::keepNotesWithinBound);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Nome del sito"), m_name);
    form->addRow(QStringLiteral("Indirizzo"), m_address);
    form->addRow(QStringLiteral("Gestore"), m_operator);
    form->addRow(QStringLiteral("Tecnico"), m_author);
    form->addRow(QStringLiteral("Note"), m_notes);
    form->addRow(okCancelButtons(this));
    m_name->setFocus();
}

void DatiSito::keepNotesWithinBound()
{
    // Changed once the document has finished its edit, never within it.
    const auto [position, added] = m_lastChange;
    QTextDocument *document = m_notes->document();
    // The document counts one more character than its text: the end of its last paragraph.
    const int length = document->characterCount() - 1;
    const qsizetype excess = qsizetype(length) - maxSiteNotesLength;
    const int end = std::min(position + added, length);
    if (excess <= 0 || end <= position)
        return;
    QTextCursor cursor(document);
    cursor.setPosition(end - int(std::min<qsizetype>(excess, end - position)));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    // One step with the typing, so that Annulla takes back the paste as it was kept.
    cursor.joinPreviousEditBlock();
    cursor.removeSelectedText();
    cursor.endEditBlock();
}

SiteInfo DatiSito::chosen() const
{
    SiteInfo info;
    info.name = m_name->text().trimmed();
    info.address = m_address->text().trimmed();
    info.operatorName = m_operator->text().trimmed();
    info.author = m_author->text().trimmed();
    info.notes = m_notes->toPlainText().trimmed();
    return info;
}

} // namespace ondaviva
