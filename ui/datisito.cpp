#include "datisito.h"

#include "texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace ondaviva {

DatiSito::DatiSito(const SiteInfo &current, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("datiSito"));
    setWindowTitle(QStringLiteral("Dati del sito"));
    const auto line = [this](const char *name, const QString &text) {
        auto *edit = new QLineEdit(text, this);
        edit->setObjectName(QLatin1String(name));
        edit->setMinimumWidth(360);
        return edit;
    };
    m_name = line("nome", current.name);
    m_address = line("indirizzo", current.address);
    m_operator = line("gestore", current.operatorName);
    m_author = line("tecnico", current.author);
    m_notes = new QPlainTextEdit(current.notes, this);
    m_notes->setObjectName(QStringLiteral("note"));
    m_notes->setTabChangesFocus(true);

    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Nome del sito"), m_name);
    form->addRow(QStringLiteral("Indirizzo"), m_address);
    form->addRow(QStringLiteral("Gestore"), m_operator);
    form->addRow(QStringLiteral("Tecnico"), m_author);
    form->addRow(QStringLiteral("Note"), m_notes);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::cancel);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    m_name->setFocus();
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
