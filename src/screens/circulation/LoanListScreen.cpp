#include "LoanListScreen.h"

#include "db/DbError.h"
#include "reports/LoanListing.h"
#include "screens/DateField.h"
#include "screens/MessageService.h"
#include "screens/Navigator.h"
#include "screens/reports/ListingPrint.h"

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
QDate workingDate(const access::SessionContext &context)
{
    return context.DtaTrab.isValid() ? context.DtaTrab : QDate::currentDate();
}
} // namespace

LoanListScreen::LoanListScreen(
    const access::SessionContext &context, LoanList list, LoanEntryOpener entry, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_list(list)
    , m_entry(std::move(entry))
    , m_model(new lists::PagedQueryModel(this))
{
    const LoanListSetup setup = loanListSetup(list);
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    resize(1079, 526);

    const lists::ListQueryDescription query = loanListQuery();
    const LoanChoices initial = initialLoanChoices(list, workingDate(m_context));

    auto *panel = new QWidget(this);
    panel->setObjectName(u"Panel1"_s);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 4, 4, 4);
    row->addWidget(new QLabel(u"Pesquisa"_s, panel));
    GDes = new QLineEdit(panel);
    GDes->setObjectName(u"GDes"_s);
    GDes->setMinimumWidth(160);
    GDes->setMaxLength(100);
    row->addWidget(GDes, 1);
    BBusca = new QPushButton(u"&Busca"_s, panel);
    BBusca->setObjectName(u"BBusca"_s);
    BBusca->setAutoDefault(false);
    row->addWidget(BBusca);

    QStringList orders;
    for (const lists::OrderEntry &entry : query.order.entries)
        orders << entry.text;
    GOrd = addChoice(query.order.name, query.order.label, orders, query.order.initial, panel);
    const auto entries = [](const lists::ListFilter &filter) {
        QStringList texts;
        for (const lists::FilterEntry &entry : filter.entries)
            texts << entry.text;
        return texts;
    };
    const lists::ListFilter &kind = query.filters.at(kBorrowerFilter);
    GTip = addChoice(kind.name, kind.label, entries(kind), kind.initial, panel);

    row->addWidget(new QLabel(u"Período"_s, panel));
    GDti = new screens::DateField(panel);
    GDti->setObjectName(u"GDti"_s);
    GDti->setDate(initial.period.from);
    row->addWidget(GDti);
    row->addWidget(new QLabel(u"até"_s, panel));
    GDtf = new screens::DateField(panel);
    GDtf->setObjectName(u"GDtf"_s);
    GDtf->setDate(initial.period.to);
    row->addWidget(GDtf);
    // The period's dates are read whole, not cut to their last digits.
    for (screens::DateField *field : {GDti, GDtf}) {
        const QFontMetrics metrics = field->editor()->fontMetrics();
        field->editor()->setMinimumWidth(metrics.horizontalAdvance(u"00/00/00000"_s) + 12);
    }

    const lists::ListFilter &returned = query.filters.at(kReturnedFilter);
    GDev = addChoice(returned.name, returned.label, entries(returned), returned.initial, panel);
    GDev->setEnabled(setup.returnedFilterEnabled);

    BNovo = new QPushButton(setup.newCaption, panel);
    BNovo->setObjectName(u"BNovo"_s);
    BNovo->setAutoDefault(false);
    row->addWidget(BNovo);
    connect(BNovo, &QPushButton::clicked, this, &LoanListScreen::BNovoClick);
    if (setup.prints) {
        BImpr = new QPushButton(u"&Imprime"_s, panel);
        BImpr->setObjectName(u"BImpr"_s);
        BImpr->setAutoDefault(false);
        row->addWidget(BImpr);
        connect(BImpr, &QPushButton::clicked, this, &LoanListScreen::BImprClick);
    }

    // No delete button: loans are returned, never deleted.
    DBNavigator1 = new screens::Navigator(this,
        {screens::Navigator::First, screens::Navigator::Prior, screens::Navigator::Next,
            screens::Navigator::Last, screens::Navigator::Refresh});

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    const QList<lists::GridColumn> columns = loanGridColumns();
    m_model->setColumns(columns);
    m_model->setColourRule(loanColours(columns, workingDate(m_context)));
    connect(m_model, &lists::PagedQueryModel::readFailed, this,
        [](const QString &message) { messages().error(message); });
    DBGrid1->setModel(m_model);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setFixedWidth(14);
    DBGrid1->horizontalHeader()->setHighlightSections(false);
    const int charWidth = DBGrid1->fontMetrics().horizontalAdvance(u'0');
    for (int i = 0; i < columns.size(); ++i)
        DBGrid1->setColumnWidth(i, columns.at(i).width * charWidth + 12);
    DBGrid1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(panel);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1, 1);

    connect(GDes, &QLineEdit::textChanged, this, &LoanListScreen::BBuscaClick);
    connect(BBusca, &QPushButton::clicked, this, &LoanListScreen::BBuscaClick);
    connect(GDti, &screens::DateField::editingFinished, this, &LoanListScreen::BBuscaClick);
    connect(GDtf, &screens::DateField::editingFinished, this, &LoanListScreen::BBuscaClick);
    connect(DBGrid1, &QTableView::doubleClicked, this, &LoanListScreen::DBGrid1DblClick);
    connect(
        DBNavigator1, &screens::Navigator::clicked, this, [this](screens::Navigator::Button which) {
            if (which == screens::Navigator::Refresh)
                refresh();
            else
                navigate(which);
        });
}

QComboBox *LoanListScreen::addChoice(const QString &name, const QString &label,
    const QStringList &entries, int initial, QWidget *panel)
{
    auto *row = static_cast<QHBoxLayout *>(panel->layout());
    row->addWidget(new QLabel(label, panel));
    auto *combo = new QComboBox(panel);
    combo->setObjectName(name);
    combo->addItems(entries);
    combo->setCurrentIndex(initial);
    row->addWidget(combo);
    connect(combo, &QComboBox::currentIndexChanged, this, &LoanListScreen::BBuscaClick);
    return combo;
}

void LoanListScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    GDes->selectAll();
    GDes->setFocus();
    BBuscaClick();
}

LoanChoices LoanListScreen::choices() const
{
    LoanChoices choices;
    choices.list.searchText = GDes->text();
    choices.list.filters = {GDev->currentIndex(), GTip->currentIndex()};
    choices.list.order = GOrd->currentIndex();
    choices.period = {GDti->date(), GDtf->date()};
    return choices;
}

void LoanListScreen::BBuscaClick()
{
    try {
        m_listed = listedLoans(m_context.database(), m_list, choices());
        m_model->setKeys(m_context.database(), u"P_RELLOCACOES"_s, u"SEQUENCIA"_s, m_listed);
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void LoanListScreen::refresh()
{
    const int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    BBuscaClick();
    while (row >= m_model->rowCount() && m_model->canFetchMore())
        m_model->fetchMore();
    if (m_model->rowCount() > 0)
        DBGrid1->selectRow(std::min(row, m_model->rowCount() - 1));
}

QSqlRecord LoanListScreen::currentRecord() const
{
    const QModelIndex index = DBGrid1->currentIndex();
    return index.isValid() ? m_model->record(index.row()) : QSqlRecord();
}

void LoanListScreen::openEntry(bool novo)
{
    if (!m_entry)
        return;
    qint64 sequencia = 0;
    if (!novo) {
        const QSqlRecord record = currentRecord();
        // An empty list has no loan to open.
        if (record.isEmpty())
            return;
        sequencia = record.value(u"SEQUENCIA"_s).toLongLong();
    }
    Novo = novo;
    m_entry(this, novo, sequencia);
    refresh();
    Novo = false;
}

void LoanListScreen::BNovoClick()
{
    openEntry(!loanListSetup(m_list).newOpensCurrent);
}

void LoanListScreen::DBGrid1DblClick()
{
    openEntry(false);
}

void LoanListScreen::BImprClick()
{
    BImpr->setEnabled(false);
    if (!m_listed.empty()) {
        QList<reports::Row> rows;
        try {
            rows = reports::loanListRows(m_context.database(), m_listed);
        } catch (const db::DbError &e) {
            messages().error(e.message());
        }
        reports::printListing(
            reports::loanListTemplate(), rows, m_context.database(), m_context.DirAplic, this);
    }
    BImpr->setEnabled(true);
}

void LoanListScreen::navigate(int which)
{
    if (m_model->rowCount() == 0)
        return;
    int row = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
    switch (which) {
    case screens::Navigator::First:
        row = 0;
        break;
    case screens::Navigator::Prior:
        row = std::max(0, row - 1);
        break;
    case screens::Navigator::Next:
        if (row + 1 >= m_model->rowCount() && m_model->canFetchMore())
            m_model->fetchMore();
        row = std::min(m_model->rowCount() - 1, row + 1);
        break;
    case screens::Navigator::Last:
        while (m_model->canFetchMore())
            m_model->fetchMore();
        row = m_model->rowCount() - 1;
        break;
    default:
        return;
    }
    DBGrid1->selectRow(row);
}

bool LoanListScreen::eventFilter(QObject *watched, QEvent *event)
{
    // The grid's delete key: loans are returned, never deleted.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (m_model->rowCount() > 0)
            messages().information(kLoanDeletionRefused);
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace livrana::circulation
