#pragma once

#include "registers/CodeTable.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSqlDatabase>

class QLineEdit;
class QTableView;

namespace livrana::screens {

using registers::CodeDeleteOutcome;
using registers::CodeRow;
using registers::CodeSaveOutcome;
using registers::CodeTableDescription;

class Navigator;

// The rows of a code table as the grid edits them: at most one row is being
// edited (or added) at a time.
class CodeTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    CodeTableModel(const CodeTableDescription &table, QObject *parent);

    void setRows(const QList<CodeRow> &rows);
    const CodeRow &row(int index) const { return m_rows.at(index); }
    int editingRow() const { return m_editing; }
    bool editingNewRow() const { return m_editing >= 0 && m_original.code.isNull() && m_isNew; }
    QVariant originalCode() const { return m_isNew ? QVariant() : m_original.code; }
    // Whether the row in edit is new or differs from what was read.
    bool editingChanged() const;

    int appendRow(); // a new row with an empty name, in edit
    void beginEdit(int index);
    void cancelEdit();
    void finishEdit(const CodeRow &saved);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    const CodeTableDescription &m_table;
    QList<CodeRow> m_rows;
    int m_editing = -1;
    bool m_isNew = false;
    CodeRow m_original;
};

// A code table edited in its grid: search, alternating order, navigator with
// every button; a row with an empty name is not saved, a saved row shows the
// code the database gave it, a row that titles use is not deleted.
class CodeTableScreen : public QDialog
{
    Q_OBJECT

public:
    CodeTableScreen(QSqlDatabase db, CodeTableDescription table, QWidget *parent = nullptr);

    // The search; each run alternates the order between name and code. A row
    // in edit is saved first, or discarded when it cannot be saved.
    void Busca();
    // Saves a row in edit, then re-reads the rows with the last search and
    // order; a row that cannot be saved stays in edit and nothing is re-read.
    void refresh();
    bool post();
    void cancel();
    void insertRow();
    void editRow();
    void deleteRow();

    int sortState() const { return m_sortState; }
    CodeTableModel *model() const { return m_model; }
    const CodeTableDescription &table() const { return m_table; }
    QSqlDatabase database() const { return m_db; }

    QLineEdit *GDes = nullptr;
    Navigator *DBNavigator1 = nullptr;
    QTableView *DBGrid1 = nullptr;

Q_SIGNALS:
    // A click on a column title, after its search.
    void titleClicked();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void load(bool orderByName);
    void selectCode(const QVariant &code, int column = 1);
    void selectRow(int row, int column = 1);
    void commitOpenEditor();
    void discardOpenEditor();
    void currentRowChanged(const QModelIndex &current, const QModelIndex &previous);

    QSqlDatabase m_db;
    CodeTableDescription m_table;
    CodeTableModel *m_model;
    int m_sortState = 2;
    bool m_orderByName = false;
    bool m_shown = false;
    bool m_moving = false;
};

} // namespace livrana::screens
