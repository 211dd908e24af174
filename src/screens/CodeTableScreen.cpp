#include "CodeTableScreen.h"

#include "Navigator.h"
#include "app/MessageService.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace livrana::screens {

CodeTableModel::CodeTableModel(const CodeTableDescription &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{
}

void CodeTableModel::setRows(const QList<CodeRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_editing = -1;
    m_isNew = false;
    endResetModel();
}

int CodeTableModel::appendRow()
{
    const int index = int(m_rows.size());
    beginInsertRows({}, index, index);
    m_rows.append({QVariant(), QString()});
    endInsertRows();
    m_editing = index;
    m_isNew = true;
    m_original = m_rows.last();
    return index;
}

void CodeTableModel::beginEdit(int index)
{
    if (m_editing == index || index < 0 || index >= m_rows.size())
        return;
    m_editing = index;
    m_isNew = false;
    m_original = m_rows.at(index);
}

void CodeTableModel::cancelEdit()
{
    if (m_editing < 0)
        return;
    const int index = m_editing;
    m_editing = -1;
    if (m_isNew) {
        beginRemoveRows({}, index, index);
        m_rows.removeAt(index);
        endRemoveRows();
    } else {
        m_rows[index] = m_original;
        Q_EMIT dataChanged(this->index(index, 0), this->index(index, 1));
    }
    m_isNew = false;
}

void CodeTableModel::finishEdit(const CodeRow &saved)
{
    if (m_editing < 0)
        return;
    m_rows[m_editing] = saved;
    Q_EMIT dataChanged(index(m_editing, 0), index(m_editing, 1));
    m_editing = -1;
    m_isNew = false;
}

int CodeTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CodeTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant CodeTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const CodeRow &row = m_rows.at(index.row());
    if (index.column() == 0)
        return row.code.isNull() ? QVariant() : QVariant(row.code.toLongLong());
    return row.name;
}

QVariant CodeTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return section == 0 ? m_table.codeTitle : m_table.nameTitle;
}

Qt::ItemFlags CodeTableModel::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool CodeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    beginEdit(index.row());
    CodeRow &row = m_rows[index.row()];
    if (index.column() == 0) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty()) {
            row.code = QVariant();
        } else {
            bool ok = false;
            const qlonglong code = text.toLongLong(&ok);
            if (!ok)
                return false;
            row.code = code;
        }
    } else {
        row.name = value.toString().left(50);
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

CodeTableScreen::CodeTableScreen(QSqlDatabase db, CodeTableDescription table, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_table(std::move(table))
    , m_model(new CodeTableModel(m_table, this))
{
    setObjectName(m_table.objectName);
    setWindowTitle(m_table.caption);
    resize(560, 480);

    auto *panel = new QHBoxLayout;
    panel->addWidget(new QLabel(u"Pesquisa"_s, this));
    GDes = new QLineEdit(this);
    GDes->setObjectName(u"GDes"_s);
    panel->addWidget(GDes, 1);

    DBNavigator1 = new Navigator(this, {Navigator::First, Navigator::Prior, Navigator::Next,
                                        Navigator::Last, Navigator::Insert, Navigator::Delete,
                                        Navigator::Edit, Navigator::Post, Navigator::Cancel,
                                        Navigator::Refresh});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    DBGrid1->verticalHeader()->setFixedWidth(14);
    DBGrid1->setColumnWidth(0, 90);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(panel);
    layout->addWidget(DBNavigator1);
    layout->addWidget(DBGrid1, 1);

    connect(GDes, &QLineEdit::textChanged, this, &CodeTableScreen::Busca);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        Busca();
        Q_EMIT titleClicked();
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CodeTableScreen::currentRowChanged);
    connect(DBNavigator1, &Navigator::clicked, this, [this](Navigator::Button which) {
        const int rows = m_model->rowCount();
        const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
        const int column = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 1;
        switch (which) {
        case Navigator::First:
        case Navigator::Prior:
        case Navigator::Next:
        case Navigator::Last: {
            if (rows == 0)
                return;
            int target = which == Navigator::First ? 0
                         : which == Navigator::Last ? rows - 1
                         : which == Navigator::Prior ? std::max(0, current - 1)
                                                     : std::min(rows - 1, current + 1);
            DBGrid1->setCurrentIndex(m_model->index(target, column));
            return;
        }
        case Navigator::Insert: insertRow(); return;
        case Navigator::Delete: deleteRow(); return;
        case Navigator::Edit: editRow(); return;
        case Navigator::Post: post(); return;
        case Navigator::Cancel: cancel(); return;
        case Navigator::Refresh: refresh(); return;
        }
    });
}

void CodeTableScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (!m_table.sequence.isEmpty()) {
        try {
            db::Transaction transaction(m_db);
            db::alignSequence(m_db, m_table.sequence, m_table.codeColumn, m_table.table);
            transaction.commit();
        } catch (const db::DbError &e) {
            messages().error(e.message());
        }
    }
    m_sortState = 2;
    Busca();
}

void CodeTableScreen::Busca()
{
    const bool byName = m_sortState == 1;
    m_sortState = byName ? 2 : 1;
    load(byName);
}

void CodeTableScreen::load(bool orderByName)
{
    m_orderByName = orderByName;
    try {
        const QList<CodeRow> rows = loadCodeTable(m_db, m_table, GDes->text(), orderByName);
        m_moving = true;
        m_model->setRows(rows);
        m_moving = false;
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 1));
}

void CodeTableScreen::refresh()
{
    commitOpenEditor();
    const QVariant code = DBGrid1->currentIndex().isValid()
                              ? m_model->row(DBGrid1->currentIndex().row()).code
                              : QVariant();
    load(m_orderByName);
    selectCode(code);
}

void CodeTableScreen::commitOpenEditor()
{
    // Moving the current cell away commits and closes an open cell editor.
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    m_moving = true;
    DBGrid1->setCurrentIndex(QModelIndex());
    DBGrid1->setCurrentIndex(current);
    m_moving = false;
}

void CodeTableScreen::selectCode(const QVariant &code)
{
    if (code.isNull())
        return;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->row(i).code.toLongLong() == code.toLongLong()) {
            m_moving = true;
            DBGrid1->setCurrentIndex(m_model->index(i, 1));
            m_moving = false;
            return;
        }
    }
}

bool CodeTableScreen::post()
{
    commitOpenEditor();
    const int editing = m_model->editingRow();
    if (editing < 0)
        return true;
    CodeRow row = m_model->row(editing);
    switch (saveCodeRow(m_db, m_table, m_model->originalCode(), row)) {
    case CodeSaveOutcome::Saved:
        m_model->finishEdit(row);
        load(m_orderByName);
        selectCode(row.code);
        return true;
    case CodeSaveOutcome::EmptyName:
    case CodeSaveOutcome::CodeInUse:
    case CodeSaveOutcome::Failed:
        m_moving = true;
        DBGrid1->setCurrentIndex(m_model->index(editing, 1));
        m_moving = false;
        return false;
    }
    return false;
}

void CodeTableScreen::cancel()
{
    m_moving = true;
    m_model->cancelEdit();
    m_moving = false;
}

void CodeTableScreen::insertRow()
{
    if (!post())
        return;
    const int index = m_model->appendRow();
    m_moving = true;
    DBGrid1->setCurrentIndex(m_model->index(index, 1));
    m_moving = false;
    DBGrid1->edit(m_model->index(index, 1));
}

void CodeTableScreen::editRow()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    m_model->beginEdit(current.row());
    DBGrid1->edit(current);
}

void CodeTableScreen::deleteRow()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    if (m_model->editingRow() == current.row() && m_model->editingNewRow()) {
        cancel();
        return;
    }
    if (!messages().question(u"Delete record?"_s, windowTitle(), false))
        return;
    cancel();
    const QVariant code = m_model->row(current.row()).code;
    if (deleteCodeRow(m_db, m_table, code) == CodeDeleteOutcome::Deleted)
        load(m_orderByName);
}

void CodeTableScreen::currentRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (m_moving || !previous.isValid() || previous.row() == current.row())
        return;
    if (m_model->editingRow() == previous.row())
        post();
}

void CodeTableScreen::reject()
{
    // Closing the screen saves nothing that was not posted.
    cancel();
    QDialog::reject();
}

} // namespace livrana::screens
