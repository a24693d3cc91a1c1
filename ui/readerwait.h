#pragma once

#include "workfiles/childreader.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace ondaviva {

// Shown when a reader child takes longer than a glance.
inline constexpr int readerProgressDelayMs = 400;

// What the window shows while a child reads a file (a PDF drawing, a GeoTIFF, a GIS layer):
// the window keeps painting, the user's clicks, keys and closing wait, and after
// readerProgressDelayMs a progress dialog with Annulla, which stops the reader.
class ReaderWait : public QObject
{
public:
    ReaderWait(QWidget *window, QString title, QString label, QString objectName);
    ~ReaderWait() override;

    // For one reading or several in turn; it refers to this object.
    ChildWait wait();

protected:
    bool eventFilter(QObject *target, QEvent *event) override;

private:
    bool ofDialog(QObject *target) const;
    void begin(const std::function<void()> &stop);
    void end();

    QWidget *m_window;
    QString m_title;
    QString m_label;
    QString m_objectName;
    QPointer<QProgressDialog> m_dialog;
    bool m_holding = false;
};

} // namespace ondaviva
