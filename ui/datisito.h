#pragma once

#include "site.h"

#include <QDialog>

class QLineEdit;
class QPlainTextEdit;

namespace ondaviva {

// The dialog "Dati del sito": who and where, for the report's first page and the window's
// title. OK keeps what was typed (blanks around each text dropped); Annulla changes nothing.
class DatiSito : public QDialog
{
    Q_OBJECT
public:
    DatiSito(const SiteInfo &current, QWidget *parent = nullptr);

    SiteInfo chosen() const;

private:
    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_operator;
    QLineEdit *m_author;
    QPlainTextEdit *m_notes;
};

} // namespace ondaviva
