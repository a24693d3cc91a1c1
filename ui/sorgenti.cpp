#include "sorgenti.h"

#include "calibration.h"
#include "numbers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace ondaviva {

namespace {

// A position on the plan as the table shows it: hundredths of a metre, or whole pixels.
QString position(double pixels, float metresPerPixel, bool calibrated)
{
    if (!calibrated)
        return plainNumber(pixels);
    return plainNumber(std::round(pixels * double(metresPerPixel) * 100.0) / 100.0);
}

QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

Sorgenti::Sorgenti(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("sorgenti"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sorgenti"));
    resize(920, 260);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tabella"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();

    m_elimina = new QPushButton(QStringLiteral("Elimina"), this);
    m_elimina->setObjectName(QStringLiteral("Elimina"));
    m_elimina->setEnabled(false);
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("Chiudi"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_elimina);
    buttons->addStretch();
    buttons->addWidget(chiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        m_elimina->setEnabled(!m_table->selectionModel()->selectedRows().isEmpty());
    });
    connect(m_elimina, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        if (!rows.isEmpty())
            emit removeRequested(rows);
    });
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
}

void Sorgenti::showSite(const Site &site, float metresPerPixel, const std::array<float, 4> &levels)
{
    const bool calibrated = metresPerPixel != 1.0f;
    const QString unit = calibrated ? QStringLiteral("m") : QStringLiteral("pixel");
    QStringList headers = {QStringLiteral("N."),
                           QStringLiteral("Antenna"),
                           QStringLiteral("Guadagno (dBi)"),
                           QStringLiteral("Potenza (W)"),
                           QStringLiteral("Direzione o tilt (°)"),
                           QStringLiteral("x (%1)").arg(unit),
                           QStringLiteral("y (%1)").arg(unit)};
    for (float level : levels)
        headers.append(QStringLiteral("%1 V/m (m)").arg(plainNumber(level)));

    m_table->clear();
    m_table->setColumnCount(int(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(int(site.sources.size()));
    for (int row = 0; row < int(site.sources.size()); ++row) {
        const Source &source = site.sources[std::size_t(row)];
        // A vertical pattern is turned by its tilt, which the panel shows in its place.
        const bool vertical = source.lobeKind == QLatin1String("1");
        const double turn =
            vertical ? tiltFor(int(std::lround(source.direction))) : source.direction;
        QStringList texts = {plainNumber(row + 1),
                             source.antennaName,
                             plainNumber(source.gainDbi),
                             plainNumber(source.powerW),
                             plainNumber(turn),
                             position(source.originX, metresPerPixel, calibrated),
                             position(source.originY, metresPerPixel, calibrated)};
        for (double d : shownDistances(source, levels))
            texts.append(plainNumber(d));
        for (int column = 0; column < int(texts.size()); ++column)
            m_table->setItem(row, column, cell(texts[column], column != 1));
    }
    m_table->resizeColumnsToContents();
    m_elimina->setEnabled(false);
}

} // namespace ondaviva
