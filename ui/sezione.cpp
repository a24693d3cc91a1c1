/*
 * Shows a ready-made picture in a window of its own and writes it to a PNG file on request. The
 * constructor lays out the picture above its two buttons and keeps a copy of the image, which
 * save() encodes when the button is clicked. Nothing is computed here.
 */
#include "ui/sezione.h"

#include "model/filebytes.h"
#include "surface/sitecanvas.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondaviva {

Sezione::Sezione(Prompts &prompts, const QImage &picture, const QString &title, QWidget *parent)
    : QWidget(parent, Qt::Window), m_prompts(prompts), m_picture(picture)
{
    setObjectName(QStringLiteral("sezione"));
    // Whoever opens the window makes it with new and keeps no pointer to it, so closing has to
    // free it. A pointer held past that moment would dangle.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    auto *shown = new QLabel(this);
    shown->setObjectName(QStringLiteral("Picture1"));
    shown->setPixmap(QPixmap::fromImage(picture));
    auto *save = new QPushButton(QStringLiteral("Salva PNG..."), this);
    save->setObjectName(QStringLiteral("salva"));
    auto *close = new QPushButton(QStringLiteral("Chiudi"), this);
    close->setObjectName(QStringLiteral("Chiudi"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(shown);
    layout->addLayout(buttons);
    connect(save, &QPushButton::clicked, this, &Sezione::save);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
}

void Sezione::save()
{
    FileDialogSettings dialog{QStringLiteral("Salva sezione"),
                              {{QStringLiteral("Immagini PNG (*.png)"), QStringLiteral("*.png")}},
                              hostPath(QString::fromLatin1(paths::resultsFolder)),
                              QStringLiteral("Sezione_1.png"),
                              QStringLiteral("png")};
    const QString path = m_prompts.saveFile(dialog);
    if (path.isEmpty())
        return;
    QString reason;
    // The PNG is made from m_picture, not from the label's pixmap, so the file does not depend on
    // how the window shows the image. After a failure the window is still open and the button can
    // be pressed again.
    if (!writeFileWhole(path, canvasPng(m_picture), &reason))
        m_prompts.message(Prompts::Icon::Critical, texts::attention,
                          QStringLiteral("La sezione non si è potuta salvare in \"%1\": %2")
                              .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace ondaviva
