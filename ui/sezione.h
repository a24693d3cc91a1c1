#pragma once

#include <QImage>
#include <QWidget>

namespace ondaviva {

class Prompts;

// A window showing one vertical section, which "Salva PNG..." keeps as a picture. Closing
// deletes it.
class Sezione : public QWidget
{
    Q_OBJECT
public:
    Sezione(Prompts &prompts, const QImage &picture, const QString &title,
            QWidget *parent = nullptr);

    void save();
    const QImage &picture() const { return m_picture; }

private:
    Prompts &m_prompts;
    QImage m_picture;
};

} // namespace ondaviva
