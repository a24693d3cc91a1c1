/*
 * Shows a site's sources in a table and turns what the user types or asks into signals; it changes
 * no source itself. Typed text goes out raw, with its row and column, for the receiver to parse.
 * showSite rewrites the cells from the site it is given, and since filling a cell fires the same
 * itemChanged as typing in it, m_filling tells the two apart. The editable columns sit after those
 * sourcesTable yields, so both sets must keep their positions in step.
 */
#include "ui/sorgenti.h"

#include "model/numbers.h"
#include "model/report.h"
#include "ui/rowstable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ondaviva {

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
    // Cells set by code fire itemChanged as well: without the guard, a refill would send its own
    // values back as typed ones.
    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling)
            return;
        const auto column = Column(item->column());
        // The range runs from 11 to 15: column 12, the tilt, is sent on, while 13, the yes or no
        // of the vertical cut, and 3, one of the report's columns, are not.
        if (column != VerticalCutColumn && column >= HeightColumn && column <= AlphaColumn)
            emit sourceValueTyped(item->row(), column, item->text());
    });
}

void Sorgenti::showSite(const Site &site, float metresPerPixel, const std::array<float, 4> &levels,
                        const std::optional<Georeference> &georeference)
{
    const TextTable table = sourcesTable(site, metresPerPixel, levels, georeference);
    // The added headings follow the order of Column, whose first value is 11, so sourcesTable has
    // to give eleven headings: with another count the cells would stand under the wrong titles.
    QStringList headers = table.headers;
    headers << QStringLiteral("Quota antenna (m)") << QStringLiteral("Tilt meccanico (°)")
            << QStringLiteral("Diagramma verticale") << QStringLiteral("Frequenza (MHz)")
            << QStringLiteral("α24h");
    // Raised before the first change to the table and lowered after the last, tooltips included,
    // since setting one fires itemChanged too.
    m_filling = true;
    shapeTable(m_table, headers, int(table.rows.size()));
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const Qt::ItemFlags edited = shown | Qt::ItemIsEditable;
    const Qt::Alignment number = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment words = Qt::AlignLeft | Qt::AlignVCenter;
    for (int row = 0; row < int(table.rows.size()); ++row) {
        for (int column = 0; column < int(table.rows[row].size()); ++column)
            setCell(m_table, row, column, table.rows[row][column], shown,
                    column != 1 ? number : words);
        // Row 0 is source 0 and so on: the report's rows must come in the order of site.sources
        // and be no more than them.
        const Source &source = site.sources[std::size_t(row)];
        setCell(m_table, row, HeightColumn, plainNumber(source.height), edited, number);
        setCell(m_table, row, TiltColumn, plainNumber(source.mechanicalTilt), edited, number);
        // A frequency not set stays empty: it is to be typed.
        setCell(m_table, row, FrequencyColumn,
                source.frequencyMHz != 0.0 ? plainNumber(source.frequencyMHz) : QString(), edited,
                number);
        setCell(m_table, row, AlphaColumn, plainNumber(source.alpha24h), edited, number);
        // Without a vertical cut the field is read from the horizontal one alone (f_V = 1).
        setCell(m_table, row, VerticalCutColumn,
                source.verticalOutline.empty() ? QStringLiteral("no") : QStringLiteral("sì"), shown,
                words);
        m_table->item(row, VerticalCutColumn)->setToolTip(ruleOf(source, site.planeHeight));
    }
    m_table->resizeColumnsToContents();
    m_filling = false;
    // A refill that comes while the user is in the field leaves the half-typed height alone.
    if (!m_planeHeight->hasFocus())
        m_planeHeight->setText(plainNumber(site.planeHeight));
    m_elimina->setEnabled(!m_table->selectionModel()->selectedRows().isEmpty());
    // Opened wide enough for every column.
    if (!m_fitted) {
        // Done at the first fill only, so that a width the user chooses afterwards survives the
        // refills.
        fitWidthToTable(this, m_table);
        m_fitted = true;
    }
}

} // namespace ondaviva
