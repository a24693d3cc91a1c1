#include "sorgenti.h"

#include "numbers.h"
#include "report.h"
#include "rowstable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ondaviva {

namespace {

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

    const RowsTable parts =
        makeRowsTable(this, [this](const QList<int> &rows) { emit removeRequested(rows); });
    m_table = parts.table;
    m_elimina = parts.elimina;
    m_planeHeight = new QLineEdit(this);
    m_planeHeight->setObjectName(QStringLiteral("quotaPiano"));
    m_planeHeight->setAlignment(Qt::AlignRight);
    m_planeHeight->setMaximumWidth(80);
    auto *plane = new QHBoxLayout;
    plane->addWidget(new QLabel(QStringLiteral("Quota del piano (m)"), this));
    plane->addWidget(m_planeHeight);
    plane->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(plane);
    layout->addWidget(m_table);
    layout->addLayout(parts.buttons);

    connect(m_planeHeight, &QLineEdit::editingFinished, this,
            [this] { emit planeHeightTyped(m_planeHeight->text()); });
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling)
            return;
        const auto column = Column(item->column());
        if (column != VerticalCutColumn && column >= HeightColumn && column <= AlphaColumn)
            emit sourceValueTyped(item->row(), column, item->text());
    });
}

void Sorgenti::showSite(const Site &site, float metresPerPixel, const std::array<float, 4> &levels)
{
    const TextTable table = sourcesTable(site, metresPerPixel, levels);
    QStringList headers = table.headers;
    headers << QStringLiteral("Quota antenna (m)") << QStringLiteral("Tilt meccanico (°)")
            << QStringLiteral("Diagramma verticale") << QStringLiteral("Frequenza (MHz)")
            << QStringLiteral("α24h");
    m_filling = true;
    m_table->clear();
    m_table->setColumnCount(int(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(int(table.rows.size()));
    for (int row = 0; row < int(table.rows.size()); ++row) {
        for (int column = 0; column < int(table.rows[row].size()); ++column)
            m_table->setItem(row, column, cell(table.rows[row][column], column != 1));
        const Source &source = site.sources[std::size_t(row)];
        QTableWidgetItem *height = cell(plainNumber(source.height), true);
        QTableWidgetItem *tilt = cell(plainNumber(source.mechanicalTilt), true);
        // A frequency not set stays empty: it is to be typed.
        QTableWidgetItem *frequency =
            cell(source.frequencyMHz != 0.0 ? plainNumber(source.frequencyMHz) : QString(), true);
        QTableWidgetItem *alpha = cell(plainNumber(source.alpha24h), true);
        for (QTableWidgetItem *editable : {height, tilt, frequency, alpha})
            editable->setFlags(editable->flags() | Qt::ItemIsEditable);
        m_table->setItem(row, HeightColumn, height);
        m_table->setItem(row, TiltColumn, tilt);
        m_table->setItem(row, FrequencyColumn, frequency);
        m_table->setItem(row, AlphaColumn, alpha);
        // Without a vertical cut the field is read from the horizontal one alone (f_V = 1).
        QTableWidgetItem *vertical = cell(
            source.verticalOutline.empty() ? QStringLiteral("no") : QStringLiteral("sì"), false);
        vertical->setToolTip(ruleOf(source, site.planeHeight));
        m_table->setItem(row, VerticalCutColumn, vertical);
    }
    m_table->resizeColumnsToContents();
    m_filling = false;
    if (!m_planeHeight->hasFocus())
        m_planeHeight->setText(plainNumber(site.planeHeight));
    m_elimina->setEnabled(false);
}

} // namespace ondaviva
