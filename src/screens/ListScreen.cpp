/*
 * Builds a list or lookup dialog from a ListScreenDescription and keeps its grid in step with the
 * search choices. The constructor lays out the search row, one combo per filter, the order combo,
 * an optional counter, New and Print buttons in List mode, a navigator and a grid over a
 * PagedQueryModel. Each change of text, filter or order goes to BBuscaClick, which runs search().
 * search() reads keys from a shared in-memory SearchIndex when one could be had, and otherwise
 * builds count and list statements for the database. refresh() repeats the search and keeps the
 * current row, and the editor, delete and lookup paths all end in it or in accept().
 */
#include "ListScreen.h"

#include "ListGrid.h"
#include "Navigator.h"
#include "db/DatabaseCreator.h"
#include "db/DbError.h"
#include "screens/MessageService.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::screens {

ListScreen::ListScreen(
    QSqlDatabase db, ListScreenDescription description, Mode mode, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_description(std::move(description))
    , m_mode(mode)
    , m_model(new PagedQueryModel(this))
{
    setObjectName(m_description.objectName);
    setWindowTitle(m_description.caption);
    // Only an in-memory query tries the shared index. A DbError from the support check or from the
    // index leaves m_index empty, so search() takes the statement path.
    if (m_description.query.inMemory) {
        try {
            if (db::hasListSupport(m_db))
                m_index = SearchIndex::shared(m_db, m_description.query);
        } catch (const db::DbError &) {
            // Without the change log the list searches through the database.
        }
    }
    resize(m_description.size);

    const SearchRow search = addSearchRow(this, 180);
    QWidget *panel = search.panel;
    QHBoxLayout *row = search.row;
    GDes = search.GDes;
    BBusca = search.BBusca;
    // Combos are stored by filter name. With two filters of the same name, the hash keeps the last
    // combo, and choices() reports its index for both.
    for (const lists::ListFilter &filter : m_description.query.filters) {
        QStringList entries;
        for (const lists::FilterEntry &entry : filter.entries)
            entries << entry.text;
        m_filters.insert(
            filter.name, addChoice(panel, filter.name, filter.label, entries, filter.initial));
    }
    const lists::ListOrder &order = m_description.query.order;
    QStringList orders;
    for (const lists::OrderEntry &entry : order.entries)
        orders << entry.text;
    GOrd = addChoice(panel, order.name, order.label, orders, order.initial);
    // A query that is not counted gets no counter, so GQtd stays null and every writer checks it
    // first.
    if (m_description.query.counted) {
        row->addWidget(new QLabel(u"Quant."_s, panel));
        GQtd = new QLineEdit(u"0"_s, panel);
        GQtd->setObjectName(u"GQtd"_s);
        GQtd->setReadOnly(true);
        GQtd->setFocusPolicy(Qt::NoFocus);
        GQtd->setAlignment(Qt::AlignRight);
        QFont bold = GQtd->font();
        bold.setBold(true);
        GQtd->setFont(bold);
        // Wide enough for a register of millions, grouped: "1.000.000".
        GQtd->setFixedWidth(QFontMetrics(bold).horizontalAdvance(u"9.999.999"_s) + 20);
        GQtd->setStyleSheet(u"color: blue;"_s);
        row->addWidget(GQtd);
    }
    // In Lookup mode BNovo and BImpr stay null. setPrinter and the button handlers cope with that.
    if (m_mode == Mode::List) {
        BNovo = new QPushButton(m_description.newCaption, panel);
        BNovo->setObjectName(u"BNovo"_s);
        BNovo->setAutoDefault(false);
        row->addWidget(BNovo);
        BImpr = new QPushButton(u"&Imprime"_s, panel);
        BImpr->setObjectName(u"BImpr"_s);
        BImpr->setAutoDefault(false);
        // Print stays hidden until setPrinter supplies a non-empty function.
        BImpr->hide();
        row->addWidget(BImpr);
        connect(BNovo, &QPushButton::clicked, this, &ListScreen::BNovoClick);
        connect(BImpr, &QPushButton::clicked, this, &ListScreen::BImprClick);
    }

    QList<Navigator::Button> buttons
        = {Navigator::First, Navigator::Prior, Navigator::Next, Navigator::Last};
    // Delete appears only with a deletion rule, and deleteCurrent checks the rule again.
    if (m_description.deletion)
        buttons << Navigator::Delete;
    buttons << Navigator::Refresh;
    DBNavigator1 = new Navigator(this, buttons);

    DBGrid1 = new QTableView(this);
    // Columns and colour rule go to the model before prepareListGrid attaches it to the grid.
    m_model->setColumns(m_description.columns);
    m_model->setColourRule(m_description.colours);
    connect(m_model, &PagedQueryModel::readFailed, this,
        [](const QString &message) { messages().error(message); });
    prepareListGrid(DBGrid1, m_model, m_description.columns);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(panel);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1, 1);

    // Typing searches on every keystroke, and the button reruns the same search.
    connect(GDes, &QLineEdit::textChanged, this, &ListScreen::BBuscaClick);
    connect(BBusca, &QPushButton::clicked, this, &ListScreen::BBuscaClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &ListScreen::DBGrid1DblClick);
    // Delete and Refresh have their own handlers, and every other button moves in the grid.
    connect(DBNavigator1, &Navigator::clicked, this, [this](Navigator::Button which) {
        if (which == Navigator::Delete)
            deleteCurrent();
        else if (which == Navigator::Refresh)
            refresh();
        else
            navigate(which);
    });
}

QComboBox *ListScreen::addChoice(QWidget *panel, const QString &name, const QString &label,
    const QStringList &entries, int initial)
{
    // The panel's layout must be the QHBoxLayout that addSearchRow gave it.
    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    row->addWidget(new QLabel(label, panel));
    auto *combo = new QComboBox(panel);
    combo->setObjectName(name);
    combo->addItems(entries);
    // The initial entry is set before the signal is connected, so building the combos runs no
    // search.
    combo->setCurrentIndex(initial);
    row->addWidget(combo);
    connect(combo, &QComboBox::currentIndexChanged, this, &ListScreen::BBuscaClick);
    return combo;
}

void ListScreen::setEditor(std::function<void(bool)> open)
{
    m_editor = std::move(open);
}

void ListScreen::setPrinter(std::function<void()> print)
{
    m_printer = std::move(print);
    // The button shows exactly when the function is non-empty. A lookup screen has no button to
    // show.
    if (BImpr)
        BImpr->setVisible(bool(m_printer));
}

void ListScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show searches. Showing the dialog again keeps its list and selection.
    if (m_shown)
        return;
    m_shown = true;
    // A lookup closed without a double click reports 0.
    if (m_mode == Mode::Lookup)
        VCODIGO = 0;
    GDes->selectAll();
    GDes->setFocus();
    BBuscaClick();
}

void ListScreen::BBuscaClick()
{
    // The counter is zeroed first, so a search that throws before counting leaves 0 rather than
    // the previous total.
    if (GQtd)
        GQtd->setText(lists::formatCell(0, u"###,##0"_s));
    try {
        search();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void ListScreen::showOrder(const QString &entry)
{
    // Choosing a different entry fires currentIndexChanged, which searches. Unknown text or the
    // entry already chosen searches here instead, so each call runs exactly one search.
    const int index = GOrd->findText(entry);
    if (index >= 0 && index != GOrd->currentIndex())
        GOrd->setCurrentIndex(index); // searches
    else
        BBuscaClick();
}

ListChoices ListScreen::choices() const
{
    ListChoices choices;
    choices.searchText = GDes->text();
    for (const lists::ListFilter &filter : m_description.query.filters)
        choices.filters << m_filters.value(filter.name)->currentIndex();
    choices.order = GOrd->currentIndex();
    return choices;
}

void ListScreen::search()
{
    if (m_index) {
        {
            // The first reading of a large register takes a moment.
            const bool reading = !m_index->isLoaded();
            if (reading)
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            const auto restore = qScopeGuard([reading] {
                if (reading)
                    QGuiApplication::restoreOverrideCursor();
            });
            m_index->update(m_db);
        }
        // The key count is the counter. The model then reads those rows by key from the query's
        // table.
        std::vector<qint64> keys = m_index->search(m_description.query, choices());
        if (GQtd)
            GQtd->setText(lists::formatCell(qlonglong(keys.size()), u"###,##0"_s));
        m_model->setKeys(m_db, m_description.query.table, m_description.query.key, std::move(keys));
        return;
    }
    // On this path the count is a query of its own, run before the list.
    const ListStatements statements = buildListStatements(m_description.query, choices());
    if (GQtd)
        GQtd->setText(lists::formatCell(lists::countRows(m_db, statements), u"###,##0"_s));
    m_model->setQuery(m_db, statements.list, statements.binds);
}

void ListScreen::refresh()
{
    // The current row is remembered, or 0 when nothing is selected.
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    try {
        // The counter follows the rows: a row added or deleted counts.
        search();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    // More pages are read until the remembered row is loaded or none are left. If row 250 was
    // current and the list now has 240 rows, row 239 is selected.
    while (row >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(std::min(row, m_model->rowCount() - 1));
}

QSqlRecord ListScreen::currentRecord() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    return index.isValid() ? m_model->record(index.row()) : QSqlRecord();
}

QVariant ListScreen::currentKey() const
{
    const QSqlRecord record = currentRecord();
    return record.isEmpty() ? QVariant() : record.value(m_description.keyField);
}

void ListScreen::navigate(int which)
{
    moveInGrid(DBGrid1, m_model, which);
}

void ListScreen::deleteCurrent()
{
    // With no rule, no rows or no current row, nothing is asked.
    if (!m_description.deletion || m_model->rowCount() == 0 || currentRecord().isEmpty())
        return;
    // The general question has No as Enter's default. deleteWithCheck then asks the rule's own
    // question as well.
    if (!messages().question(kDeleteRecordQuestion, windowTitle(), false))
        return;
    // Only an actual deletion reloads the grid. Refused, Declined and Failed leave it as it was.
    if (deleteWithCheck(m_db, *m_description.deletion, currentKey()) == DeleteOutcome::Deleted)
        refresh();
}

void ListScreen::DBGrid1DblClick(const QModelIndex &index)
{
    if (!index.isValid() || m_model->rowCount() == 0)
        return;
    if (m_mode == Mode::Lookup) {
        // A null key converts to 0.
        VCODIGO = currentKey().toInt();
        accept();
        return;
    }
    if (!m_editor)
        return;
    // The editor is told, and Novo shows, that an existing row is being edited.
    Novo = false;
    m_editor(false);
    refresh();
}

void ListScreen::BNovoClick()
{
    if (!m_editor)
        return;
    Novo = true;
    m_editor(true);
    refresh();
    // Novo is reset after the refresh, so later double-click edits read false.
    Novo = false;
}

void ListScreen::BImprClick()
{
    if (!m_printer)
        return;
    // The button stays disabled for the whole print call. An empty list prints nothing.
    BImpr->setEnabled(false);
    if (m_model->rowCount() > 0)
        m_printer();
    BImpr->setEnabled(true);
}

DeleteOutcome deleteWithCheck(const QSqlDatabase &db, const DeleteRule &rule, const QVariant &key)
{
    try {
        // The order is refusal check, then the rule's question, then deletion. A DbError at any
        // step is shown and becomes Failed.
        if (const auto refusal = lists::deletionRefusal(db, rule, key)) {
            messages().show(*refusal);
            return DeleteOutcome::Refused;
        }
        if (!messages().ask(lists::deletionQuestion(rule)))
            return DeleteOutcome::Declined;
        const DeleteOutcome outcome = lists::deleteRow(db, rule, key);
        // deleteRow can still refuse, and then the rule's refusal text is shown as information.
        if (outcome == DeleteOutcome::Refused)
            messages().information(rule.refusal);
        return outcome;
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return DeleteOutcome::Failed;
    }
}

} // namespace livrana::screens
