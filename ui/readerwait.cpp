#include "ui/readerwait.h"

#include <QApplication>
#include <QEvent>
#include <QProgressDialog>
#include <QWindow>

namespace ondaviva {

ReaderWait::ReaderWait(QWidget *window, QString title, QString label, QString objectName)
    : m_window(window), m_title(std::move(title)), m_label(std::move(label)),
      m_objectName(std::move(objectName))
{
}

ReaderWait::~ReaderWait()
{
    end();
}

ChildWait ReaderWait::wait()
{
    return ChildWait{[this](const std::function<void()> &stop) { begin(stop); }, [this] { end(); }};
}

void ReaderWait::begin(const std::function<void()> &stop)
{
    end();
    auto *dialog = new QProgressDialog(m_label, QStringLiteral("Annulla"), 0, 0, m_window);
    dialog->setObjectName(m_objectName);
    dialog->setWindowTitle(m_title);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAutoClose(false);
    dialog->setAutoReset(false);
    dialog->setMinimumDuration(readerProgressDelayMs);
    dialog->setValue(0);
    // Annulla, Esc and the dialog's close all end the reader.
    QObject::connect(dialog, &QProgressDialog::canceled, dialog, [stop] { stop(); });
    m_dialog = dialog;
    qApp->installEventFilter(this);
    m_holding = true;
}

void ReaderWait::end()
{
    if (m_holding)
        qApp->removeEventFilter(this);
    m_holding = false;
    delete m_dialog;
}

// While the reader works, the window's event loop runs so that it keeps painting; clicks,
// keys and closing meant for the window would start other commands in the middle of this
// one, so they are held back. The progress dialog takes them once it shows.
bool ReaderWait::eventFilter(QObject *target, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
        break;
    case QEvent::Close:
        // Only the window manager's close of a window; Qt's own closing goes on.
        if (!event->spontaneous() || !qobject_cast<QWindow *>(target) || ofDialog(target))
            return false;
        event->ignore();
        return true;
    default:
        return false;
    }
    if (ofDialog(target))
        return false;
    // A window gets the event first and hands it to its widget, where it is held.
    if (qobject_cast<QWindow *>(target))
        return false;
    event->ignore();
    return true;
}

bool ReaderWait::ofDialog(QObject *target) const
{
    if (!m_dialog)
        return false;
    if (auto *window = qobject_cast<QWindow *>(target))
        return window == m_dialog->windowHandle();
    auto *widget = qobject_cast<QWidget *>(target);
    return widget && (widget == m_dialog || m_dialog->isAncestorOf(widget));
}

} // namespace ondaviva
