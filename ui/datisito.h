#pragma once

#include "model/site.h"

#include <QDialog>

#include <utility>

class QLineEdit;
class QPlainTextEdit;

namespace ondaviva {

// The dialog "Dati del sito": who and where, for the report's first page and the window's
// title. OK keeps what was typed (blanks around each text dropped); Annulla changes nothing.
// Each box takes at most what a site file keeps (maxSiteTextLength, the notes
// maxSiteNotesLength characters): typing stops there, and a paste is cut to fit, as in any box
// with a length of its own.
class DatiSito : public QDialog
{
    Q_OBJECT
public:
    DatiSito(const SiteInfo &current, QWidget *parent = nullptr);

    SiteInfo chosen() const;

private:
    void keepNotesWithinBound();

    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_operator;
    QLineEdit *m_author;
    QPlainTextEdit *m_notes;
    std::pair<int, int> m_lastChange; // the notes' last edit: where, and how much it added
};

} // namespace ondaviva
