/*
 * Lets the user browse, search and edit a two-column code table through a search box, navigator
 * buttons and an editable grid. CodeTableModel holds the loaded rows and at most one row in edit,
 * with a snapshot of that row from before the edit so that cancelling can restore it or drop an
 * unsaved new row. The screen drives the model: post commits any open cell editor, saves a changed
 * row through saveCodeRow and reloads the list, and searching, inserting, refreshing and leaving
 * the row in edit all post first. m_moving marks current-cell changes made by the screen itself,
 * so currentRowChanged does not treat them as the user leaving a row.
 */
#include "CodeTableScreen.h"

#include "Navigator.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"
#include "screens/MessageService.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace livrana::screens {

CodeTableModel::CodeTableModel(const CodeTableDescription &table, QObject *parent)
    : QAbstractTableModel(parent)
    , m_table(table)
{ }

// Replacing the rows ends any edit without saving it, so a row in edit must be posted or cancelled
// before this is called.
void CodeTableModel::setRows(const QList<CodeRow> &rows)
{
    beginResetModel();
    m_rows = rows;
    m_editing = -1;
    m_isNew = false;
    endResetModel();
}

// The new row has a null code and is marked new; its snapshot is the blank row itself, and
// editingChanged still reports it through m_isNew.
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

// Calling this again on the row already in edit keeps the first snapshot, so later cell changes
// are compared with the row as it was before any of them.
void CodeTableModel::beginEdit(int index)
{
    if (m_editing == index || index < 0 || index >= m_rows.size())
        return;
    m_editing = index;
    m_isNew = false;
    m_original = m_rows.at(index);
}

// A new row is removed; an existing row gets its snapshot back and its two cells are refreshed.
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

// A new row always counts as changed, so post sends it to saveCodeRow even when it is blank.
bool CodeTableModel::editingChanged() const
{
    if (m_editing < 0)
        return false;
    const CodeRow &row = m_rows.at(m_editing);
    return m_isNew || row.name != m_original.name || row.code != m_original.code;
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
    // An unsaved code shows as an empty cell; any other code shows as an integer.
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
    // While a row is in edit no other row can be edited: it is saved or
    // cancelled first.
    const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    return m_editing < 0 || index.row() == m_editing ? flags | Qt::ItemIsEditable : flags;
}

bool CodeTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    // The first change to a row takes its snapshot; flags has already refused every other row
    // while one is in edit.
    beginEdit(index.row());
    CodeRow &row = m_rows[index.row()];
    if (index.column() == 0) {
        // A blank code clears the cell. Non-numeric text is refused and the code keeps its value,
        // though the row has already entered edit.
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
        // Names are cut to 50 characters.
        row.name = value.toString().left(50);
    }
    Q_EMIT dataChanged(index, index);
    return true;
}

namespace {
// The grid: it can close a cell editor without taking its text, and lets
// the screen see its keys first.
class CodeGrid : public QTableView
{
public:
    using QTableView::QTableView;

    void discardEditor(const QModelIndex &index)
    {
        if (QWidget *editor = indexWidget(index))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    std::function<bool(const QKeyEvent *)> handleKey;

protected:
    // A key that handleKey takes is consumed; any other key gets the view's normal handling.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (handleKey && handleKey(event))
            event->accept();
        else
            QTableView::keyPressEvent(event);
    }
};
} // namespace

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

    DBNavigator1 = new Navigator(this,
        {Navigator::First, Navigator::Prior, Navigator::Next, Navigator::Last, Navigator::Insert,
            Navigator::Delete, Navigator::Edit, Navigator::Post, Navigator::Cancel,
            Navigator::Refresh});
    auto *grid = new CodeGrid(this);
    DBGrid1 = grid;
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

    // Keys of the grid while no cell editor is open: Insert adds a row,
    // Ctrl+Delete deletes the current one, Escape cancels the row in edit
    // (and only closes the screen when there is none).
    grid->handleKey = [this](const QKeyEvent *event) {
        if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
            insertRow();
            return true;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::ControlModifier) {
            deleteRow();
            return true;
        }
        if (event->key() == Qt::Key_Escape && m_model->editingRow() >= 0) {
            cancel();
            return true;
        }
        return false;
    };

    connect(GDes, &QLineEdit::textChanged, this, &CodeTableScreen::Busca);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        Busca();
        Q_EMIT titleClicked();
    });
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        &CodeTableScreen::currentRowChanged);
    connect(DBNavigator1, &Navigator::clicked, this, [this](Navigator::Button which) {
        const int rows = m_model->rowCount();
        // With no current cell, moves start from row 0 in the name column.
        const int current = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
        const int column = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : 1;
        switch (which) {
        case Navigator::First:
        case Navigator::Prior:
        case Navigator::Next:
        case Navigator::Last: {
            if (rows == 0)
                return;
            // Prior and Next stop at the ends. Moving the current row away from the row in edit
            // posts it through currentRowChanged.
            int target = which == Navigator::First ? 0
                : which == Navigator::Last         ? rows - 1
                : which == Navigator::Prior        ? std::max(0, current - 1)
                                                   : std::min(rows - 1, current + 1);
            DBGrid1->setCurrentIndex(m_model->index(target, column));
            return;
        }
        case Navigator::Insert:
            insertRow();
            return;
        case Navigator::Delete:
            deleteRow();
            return;
        case Navigator::Edit:
            editRow();
            return;
        case Navigator::Post:
            post();
            return;
        case Navigator::Cancel:
            cancel();
            return;
        case Navigator::Refresh:
            refresh();
            return;
        }
    });
}

void CodeTableScreen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The sequence is aligned only on the first show, in its own transaction; a database error is
    // shown and the list still loads.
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
    // Busca flips the order on each call: from 2 it loads by code and sets 1, and from 1 it loads
    // by name and sets 2. So the first list is by code, and each later search keystroke or header
    // click alternates the order.
    m_sortState = 2;
    Busca();
}

void CodeTableScreen::Busca()
{
    // A row that cannot be saved is cancelled, so the new list never loads over a pending edit.
    if (!post())
        cancel();
    const bool byName = m_sortState == 1;
    m_sortState = byName ? 2 : 1;
    load(byName);
}

void CodeTableScreen::load(bool orderByName)
{
    m_orderByName = orderByName;
    try {
        // The model reset moves the current cell, and m_moving keeps that from being handled as
        // leaving a row. On a database error the old rows stay.
        const QList<CodeRow> rows = loadCodeTable(m_db, m_table, GDes->text(), orderByName);
        m_moving = true;
        m_model->setRows(rows);
        m_moving = false;
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    // This move needs no m_moving guard: after setRows no row is in edit, so currentRowChanged
    // returns early.
    if (m_model->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_model->index(0, 1));
}

void CodeTableScreen::refresh()
{
    // Refresh does nothing while the row in edit cannot be saved. It remembers the current code
    // and column to select them again after the reload; a row without a code is not selected
    // again.
    if (!post())
        return;
    const QModelIndex current = DBGrid1->currentIndex();
    const QVariant code = current.isValid() ? m_model->row(current.row()).code : QVariant();
    load(m_orderByName);
    selectCode(code, current.isValid() ? current.column() : 1);
}

void CodeTableScreen::commitOpenEditor()
{
    // Moving the current cell away commits and closes an open cell editor.
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    // Clearing and restoring the current index makes the view commit and close its editor, and
    // m_moving stops this post from triggering another.
    m_moving = true;
    DBGrid1->setCurrentIndex(QModelIndex());
    DBGrid1->setCurrentIndex(current);
    m_moving = false;
}

void CodeTableScreen::discardOpenEditor()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    // DBGrid1 is always the CodeGrid built in the constructor, so the cast holds.
    auto *grid = static_cast<CodeGrid *>(DBGrid1);
    for (int column = 0; column < m_model->columnCount(); ++column)
        grid->discardEditor(m_model->index(current.row(), column));
}

void CodeTableScreen::selectCode(const QVariant &code, int column)
{
    // Codes are compared as integers, so a null code would match no saved row and returns at once.
    if (code.isNull())
        return;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->row(i).code.toLongLong() == code.toLongLong()) {
            selectRow(i, column);
            return;
        }
    }
}

void CodeTableScreen::selectRow(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_moving = true;
    DBGrid1->setCurrentIndex(m_model->index(row, column));
    m_moving = false;
}

bool CodeTableScreen::post()
{
    commitOpenEditor();
    const int editing = m_model->editingRow();
    if (editing < 0)
        return true;
    CodeRow row = m_model->row(editing);
    // An unchanged row just leaves edit, with no database access.
    if (!m_model->editingChanged()) {
        m_model->finishEdit(row);
        return true;
    }
    CodeSaveOutcome outcome = CodeSaveOutcome::EmptyName;
    try {
        // originalCode is null for a new row, which tells saveCodeRow whether to insert or update.
        // The call may write the assigned code back into row.code.
        outcome = saveCodeRow(m_db, m_table, m_model->originalCode(), row);
    } catch (const db::DbError &e) {
        messages().error(e.message());
        selectRow(editing);
        return false;
    }
    // Only CodeInUse shows the table's message here. For any failure the row stays in edit and
    // current, and false stops the caller's next step.
    if (outcome != CodeSaveOutcome::Saved) {
        if (outcome == CodeSaveOutcome::CodeInUse)
            messages().show(codeTableRefusal(m_table, outcome));
        selectRow(editing);
        return false;
    }
    m_model->finishEdit(row);
    // Reloading puts the saved row in its sorted place, and it is found again by its code, which
    // may have just been assigned.
    load(m_orderByName);
    selectCode(row.code);
    return true;
}

void CodeTableScreen::cancel()
{
    // Open editors are closed first, so their text is not committed back into the restored row.
    discardOpenEditor();
    m_moving = true;
    m_model->cancelEdit();
    m_moving = false;
}

void CodeTableScreen::insertRow()
{
    if (!post())
        return;
    // The new row is appended at the end whatever the sort order, and editing starts in its name
    // cell.
    const int index = m_model->appendRow();
    selectRow(index);
    DBGrid1->edit(m_model->index(index, 1));
}

void CodeTableScreen::editRow()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    // Moving the edit to another row posts the current one first; if that save fails, the current
    // edit stays.
    if (m_model->editingRow() != current.row() && !post())
        return;
    m_model->beginEdit(current.row());
    DBGrid1->edit(current);
}

void CodeTableScreen::deleteRow()
{
    const QModelIndex current = DBGrid1->currentIndex();
    if (!current.isValid())
        return;
    // An unsaved new row is simply dropped, without asking.
    if (m_model->editingRow() == current.row() && m_model->editingNewRow()) {
        cancel();
        return;
    }
    if (!messages().question(kDeleteRecordQuestion, windowTitle(), false))
        return;
    // Any pending edit is cancelled before deleting, so the code read next comes from the stored
    // row.
    cancel();
    const QVariant code = m_model->row(current.row()).code;
    CodeDeleteOutcome outcome = CodeDeleteOutcome::InUse;
    try {
        outcome = deleteCodeRow(m_db, m_table, code);
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return;
    }
    if (outcome == CodeDeleteOutcome::InUse)
        messages().show(codeTableRefusal(m_table, outcome));
    if (outcome == CodeDeleteOutcome::Deleted) {
        // The row that took the deleted one's place becomes current.
        load(m_orderByName);
        // Deleting row 4 of 5 reloads 4 rows and selects row 3. If the table becomes empty, the
        // target is -1 and selectRow ignores it.
        selectRow(std::min(current.row(), m_model->rowCount() - 1), current.column());
    }
}

void CodeTableScreen::currentRowChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // Screen-made moves, moves within the same row, and leaving a row that is not in edit are all
    // ignored.
    if (m_moving || !previous.isValid() || previous.row() == current.row())
        return;
    if (m_model->editingRow() != previous.row())
        return;
    // Leaving the row saves it; the list is then re-read, and the row moved
    // to stays current.
    const QVariant target = current.isValid() ? m_model->row(current.row()).code : QVariant();
    if (post())
        selectCode(target, current.column());
}

void CodeTableScreen::reject()
{
    // Closing the screen saves nothing that was not posted.
    cancel();
    QDialog::reject();
}

} // namespace livrana::screens
