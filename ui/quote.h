#pragma once

#include <QDialog>

#include <vector>

class QLineEdit;

namespace ondaviva {

class Prompts;

// The dialog "Quote di valutazione": the heights at which the field is evaluated besides the
// plan's plane, typed one by one or filled from a building (the first floor's height, the
// floor-to-floor height and the number of floors, each 1.50 m above its floor). OK keeps the
// dialog open with a message while a value is not usable; Annulla changes nothing.
class Quote : public QDialog
{
    Q_OBJECT
public:
    Quote(Prompts &prompts, const std::vector<double> &current, QWidget *parent = nullptr);

    std::vector<double> chosen() const { return m_chosen; }

    void accept() override;

private:
    void fillFromBuilding();

    Prompts &m_prompts;
    QLineEdit *m_heights;
    QLineEdit *m_firstFloor;
    QLineEdit *m_floorToFloor;
    QLineEdit *m_floors;
    std::vector<double> m_chosen;
};

} // namespace ondaviva
