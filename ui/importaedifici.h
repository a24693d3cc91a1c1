#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

namespace ondaviva {

// The dialog "Importa edifici": which of a layer's attributes holds the height, which the
// floors, the name, the base, the walkable roof and the use; all but the height may be
// "nessuno". Each list starts at
// the attribute given, when the layer has it.
class ImportaEdifici : public QDialog
{
    Q_OBJECT
public:
    ImportaEdifici(const QStringList &fields, const QString &height, const QString &floors,
                   const QString &name, QWidget *parent = nullptr, const QString &base = {},
                   const QString &roof = {}, const QString &use = {},
                   const std::optional<QStringList> &numeric = std::nullopt);

    // The attributes chosen; empty for "nessuno".
    QString height() const;
    QString floors() const;
    QString name() const;
    QString base() const;
    QString roof() const;
    QString use() const;

private:
    QComboBox *m_height;
    QComboBox *m_floors;
    QComboBox *m_name;
    QComboBox *m_base;
    QComboBox *m_roof;
    QComboBox *m_use;
};

} // namespace ondaviva
