/*
 * Builds a modal dialog that lists desk rows over a date period, entirely from a PeriodListSetup.
 * The constructor lays out the search row, order and kind choices, the two dates, the state
 * choice, the buttons, a navigator and the grid. Any change of text, choice or date runs
 * BBuscaClick, and so does the search button. BBuscaClick asks setup.listed for the ordered keys
 * and gives them to the paged model, which reads the rows from setup.view by setup.key. Opening an
 * entry calls the EntryOpener, which waits until the entry closes, then refresh lists again near
 * the same row.
 */
#include "PeriodListScreen.h"

#include "db/DbError.h"
#include "screens/DateField.h"
#include "screens/ListGrid.h"
#include "screens/MessageService.h"
#include "screens/Navigator.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {
// The session's working date when it is valid, else today; it sets both the default period and the
// grid's colour rule.
QDate workingDate(const access::SessionContext &context)
{
    return context.DtaTrab.isValid() ? context.DtaTrab : QDate::currentDate();
}
} // namespace

PeriodListScreen::PeriodListScreen(const access::SessionContext &context, PeriodListSetup setup,
    EntryOpener entry, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_setup(std::move(setup))
    , m_entry(std::move(entry))
    , m_model(new lists::PagedQueryModel(this))
{
    setObjectName(m_setup.objectName);
    setWindowTitle(m_setup.caption);
    resize(m_setup.size);

    const lists::ListQueryDescription &query = m_setup.query;
    // The period's starting dates come from the working date, not from the calendar, when the
    // session has one.
    const LoanPeriod period = defaultLoanPeriod(workingDate(m_context));

    // The choices added below go into this panel's horizontal row, so the search row must exist
    // first.
    const screens::SearchRow search = screens::addSearchRow(this, 160);
    QWidget *panel = search.panel;
    QHBoxLayout *row = search.row;
    GDes = search.GDes;
    BBusca = search.BBusca;

    QStringList orders;
    for (const lists::OrderEntry &entry : query.order.entries)
        orders << entry.text;
    // The order combo lists the order entries' texts in order, so its index is the order number in
    // choices().
    GOrd = addChoice(query.order.name, query.order.label, orders, query.order.initial, panel);
    const auto entries = [](const lists::ListFilter &filter) {
        QStringList texts;
        for (const lists::FilterEntry &entry : filter.entries)
            texts << entry.text;
        return texts;
    };
    // kindFilter and stateFilter are positions in query.filters; choices() writes each combo's
    // index back at that same position.
    const lists::ListFilter &kind = query.filters.at(m_setup.kindFilter);
    GTip = addChoice(kind.name, kind.label, entries(kind), kind.initial, panel);

    row->addWidget(new QLabel(u"Período"_s, panel));
    GDti = new screens::DateField(panel);
    GDti->setObjectName(u"GDti"_s);
    GDti->setDate(period.from);
    row->addWidget(GDti);
    row->addWidget(new QLabel(u"até"_s, panel));
    GDtf = new screens::DateField(panel);
    GDtf->setObjectName(u"GDtf"_s);
    GDtf->setDate(period.to);
    row->addWidget(GDtf);
    // The period's dates are read whole, not cut to their last digits.
    for (screens::DateField *field : {GDti, GDtf}) {
        const QFontMetrics metrics = field->editor()->fontMetrics();
        field->editor()->setMinimumWidth(metrics.horizontalAdvance(u"00/00/00000"_s) + 12);
    }

    const lists::ListFilter &state = query.filters.at(m_setup.stateFilter);
    GState = addChoice(state.name, state.label, entries(state), state.initial, panel);
    // A disabled state choice still takes part in the search with its initial index.
    GState->setEnabled(m_setup.stateFilterEnabled);

    BNovo = new QPushButton(m_setup.newCaption, panel);
    BNovo->setObjectName(u"BNovo"_s);
    BNovo->setAutoDefault(false);
    row->addWidget(BNovo);
    connect(BNovo, &QPushButton::clicked, this, &PeriodListScreen::BNovoClick);
    // Without a print function there is no button, BImpr stays null and BImprClick is never
    // connected.
    if (m_setup.print) {
        BImpr = new QPushButton(u"&Imprime"_s, panel);
        BImpr->setObjectName(u"BImpr"_s);
        BImpr->setAutoDefault(false);
        row->addWidget(BImpr);
        connect(BImpr, &QPushButton::clicked, this, &PeriodListScreen::BImprClick);
    }

    // No delete button: rows of the desk are never deleted.
    DBNavigator1 = new screens::Navigator(this,
        {screens::Navigator::First, screens::Navigator::Prior, screens::Navigator::Next,
            screens::Navigator::Last, screens::Navigator::Refresh});

    DBGrid1 = new QTableView(this);
    const QList<lists::GridColumn> &columns = m_setup.columns;
    m_model->setColumns(columns);
    // The colour rule is fixed when the screen opens; a working date that changes later does not
    // recolour it.
    m_model->setColourRule(m_setup.colours(workingDate(m_context)));
    connect(m_model, &lists::PagedQueryModel::readFailed, this,
        [](const QString &message) { messages().error(message); });
    screens::prepareListGrid(DBGrid1, m_model, columns);
    // The filter lets eventFilter catch the Delete key before the grid sees it.
    DBGrid1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(panel);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1, 1);

    // The search runs on each keystroke in the search text.
    connect(GDes, &QLineEdit::textChanged, this, &PeriodListScreen::BBuscaClick);
    connect(BBusca, &QPushButton::clicked, this, &PeriodListScreen::BBuscaClick);
    connect(GDti, &screens::DateField::editingFinished, this, &PeriodListScreen::BBuscaClick);
    connect(GDtf, &screens::DateField::editingFinished, this, &PeriodListScreen::BBuscaClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &PeriodListScreen::DBGrid1DblClick);
    // Refresh keeps the current row; the other buttons only move within the rows already listed.
    connect(
        DBNavigator1, &screens::Navigator::clicked, this, [this](screens::Navigator::Button which) {
            if (which == screens::Navigator::Refresh)
                refresh();
            else
                navigate(which);
        });
}

// Appends a label and a combo to the panel's layout, which must be a QHBoxLayout. The initial
// index is set before connecting, so filling the combo starts no search.
QComboBox *PeriodListScreen::addChoice(const QString &name, const QString &label,
    const QStringList &entries, int initial, QWidget *panel)
{
    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    row->addWidget(new QLabel(label, panel));
    auto *combo = new QComboBox(panel);
    combo->setObjectName(name);
    combo->addItems(entries);
    combo->setCurrentIndex(initial);
    row->addWidget(combo);
    connect(combo, &QComboBox::currentIndexChanged, this, &PeriodListScreen::BBuscaClick);
    return combo;
}

// Only the first show does anything. It selects the search text and focuses it, then runs the
// first search, because the constructor lists nothing.
void PeriodListScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    GDes->selectAll();
    GDes->setFocus();
    BBuscaClick();
}

// Filters not shown on screen stay at 0. For example, with three filters, stateFilter 0 and
// kindFilter 1, the list is [GState index, GTip index, 0].
LoanChoices PeriodListScreen::choices() const
{
    LoanChoices choices;
    choices.list.searchText = GDes->text();
    choices.list.filters = QList<int>(m_setup.query.filters.size(), 0);
    choices.list.filters[m_setup.stateFilter] = GState->currentIndex();
    choices.list.filters[m_setup.kindFilter] = GTip->currentIndex();
    choices.list.order = GOrd->currentIndex();
    choices.period = {GDti->date(), GDtf->date()};
    return choices;
}

// On a database error the message is shown and the previous keys and rows stay. The first row is
// selected whenever any are listed.
void PeriodListScreen::BBuscaClick()
{
    try {
        m_listed = m_setup.listed(m_context.database(), choices());
        m_model->setKeys(m_context.database(), m_setup.view, m_setup.key, m_listed);
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

// Re-searching selects row 0, so the old row is kept first. Pages are fetched until that row is
// loaded or no more remain. If row 120 was current and only 80 rows now match, row 79 is selected.
void PeriodListScreen::refresh()
{
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    BBuscaClick();
    while (row >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(std::min(row, m_model->rowCount() - 1));
}

QSqlRecord PeriodListScreen::currentRecord() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    return index.isValid() ? m_model->record(index.row()) : QSqlRecord();
}

// With no opener nothing opens. A new entry gets key 0. For a stored one the key is read from the
// current row's setup.key column.
void PeriodListScreen::openEntry(bool novo)
{
    if (!m_entry)
        return;
    qint64 key = 0;
    if (!novo) {
        const QSqlRecord record = currentRecord();
        // An empty list has no row to open.
        if (record.isEmpty())
            return;
        key = record.value(m_setup.key).toLongLong();
    }
    // Novo is true only while the entry screen is open, so the entry can read it; the list is
    // refreshed after the entry closes.
    Novo = novo;
    m_entry(this, novo, key);
    refresh();
    Novo = false;
}

// When newOpensCurrent is set, the button opens the current row like a double click would.
void PeriodListScreen::BNovoClick()
{
    openEntry(!m_setup.newOpensCurrent);
}

void PeriodListScreen::DBGrid1DblClick()
{
    openEntry(false);
}

// The button is disabled while printing runs, and an empty list prints nothing.
void PeriodListScreen::BImprClick()
{
    BImpr->setEnabled(false);
    if (!m_listed.empty())
        m_setup.print(*this);
    BImpr->setEnabled(true);
}

void PeriodListScreen::navigate(int which)
{
    screens::moveInGrid(DBGrid1, m_model, which);
}

// Delete on the grid is always swallowed; the refusal message appears only when there are rows.
bool PeriodListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The grid's delete key: the rows are closed by their entry screen,
    // never deleted.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (m_model->rowCount() > 0)
            messages().information(m_setup.deletionRefused);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace livrana::circulation
