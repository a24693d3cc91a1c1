/*
 * Fills six drop-down lists with a layer's attribute names, one for each property of an imported
 * building, and lays them out as a form. The constructor selects the current choices, and the
 * getters read the selection back. Each entry keeps its attribute name as data beside the visible
 * text, and the getters use only that data.
 */
#include "ui/importaedifici.h"

#include "ui/okcancel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

namespace ondaviva {

namespace {

const QString none = QStringLiteral("nessuno");

// Selects by data, not by visible text. A current attribute that the layer lacks gives -1 from
// findData and falls back to entry 0: "nessuno" in an optional list, else the first attribute.
// With fields h and n and current n, an optional list selects index 2, a required one index 1.
QComboBox *attributeList(QWidget *parent, const char *name, const QStringList &fields,
                         bool optional, const QString &current)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // Its data is an empty string, so the getter returns empty whatever the label says.
    if (optional)
        list->addItem(none, QString());
    for (const QString &field : fields)
        list->addItem(field, field);
    const int at = list->findData(current);
    list->setCurrentIndex(at >= 0 ? at : 0);
    return list;
}

} // namespace

// Without numeric every attribute is offered in every list. A numeric list that is given but empty
// is different: the number lists then offer no attribute.
ImportaEdifici::ImportaEdifici(const QStringList &fields, const QString &height,
                               const QString &floors, const QString &name, QWidget *parent,
                               const QString &base, const QString &roof, const QString &use,
                               const std::optional<QStringList> &numeric)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("importaEdifici"));
    setWindowTitle(QStringLiteral("Importa edifici"));
    // A text attribute would only be refused at the first building: not offered for numbers.
    const QStringList numbers = numeric ? *numeric : fields;
    m_height = attributeList(this, "altezza", numbers, false, height);
    m_floors = attributeList(this, "piani", numbers, true, floors);
    m_name = attributeList(this, "nome", fields, true, name);
    m_base = attributeList(this, "base", numbers, true, base);
    m_roof = attributeList(this, "tetto", fields, true, roof);
    m_use = attributeList(this, "uso", fields, true, use);

    auto *form = new QFormLayout(this);
    auto *intro = new QLabel(
        QStringLiteral("Quali attributi del livello danno i valori di ogni edificio? Senza il "
                       "numero di piani, un piano ogni 3 m di altezza."),
        this);
    intro->setWordWrap(true);
    form->addRow(intro);
    form->addRow(QStringLiteral("Altezza in gronda (m)"), m_height);
    form->addRow(QStringLiteral("Piani"), m_floors);
    form->addRow(QStringLiteral("Nome"), m_name);
    form->addRow(QStringLiteral("Quota del piede (m)"), m_base);
    form->addRow(QStringLiteral("Copertura praticabile"), m_roof);
    form->addRow(QStringLiteral("Destinazione d'uso"), m_use);
    form->addRow(okCancelButtons(this));
}

QString ImportaEdifici::height() const
{
    return m_height->currentData().toString();
}

QString ImportaEdifici::floors() const
{
    return m_floors->currentData().toString();
}

QString ImportaEdifici::name() const
{
    return m_name->currentData().toString();
}

QString ImportaEdifici::base() const
{
    return m_base->currentData().toString();
}

QString ImportaEdifici::roof() const
{
    return m_roof->currentData().toString();
}

QString ImportaEdifici::use() const
{
    return m_use->currentData().toString();
}

} // namespace ondaviva
