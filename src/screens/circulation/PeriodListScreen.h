#pragma once

#include "access/SessionContext.h"
#include "circulation/LoanRegister.h"
#include "db/lists/ListColumns.h"
#include "db/lists/ListQuery.h"
#include "db/lists/PagedQueryModel.h"

#include <QDialog>
#include <QSize>
#include <QSqlDatabase>

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace livrana::screens {
class DateField;
class Navigator;
} // namespace livrana::screens

namespace livrana::circulation {

// Opens the entry screen of a row, modally: a new one (novo), or the row
// with key `key`.
using EntryOpener = std::function<void(QWidget *parent, bool novo, qint64 key)>;
using LoanEntryOpener = EntryOpener;

class PeriodListScreen;

// What a list of the desk (loans, reservations) lists and how.
struct PeriodListSetup
{
    QString objectName;
    QString caption;
    QSize size;
    lists::ListQueryDescription query;
    // The filter shown after the period ("Devolv.", "Situação") and whether
    // the operator may change it; the one shown after the order ("Tipo").
    int stateFilter = 0;
    bool stateFilterEnabled = true;
    int kindFilter = 1;
    QString newCaption; // the button that opens the entry screen
    bool newOpensCurrent = false; // it opens the current row, not a new one
    QList<lists::GridColumn> columns;
    std::function<lists::ColourRule(const QDate &today)> colours;
    // The keys of the rows the choices let through, in their order.
    std::function<std::vector<qint64>(const QSqlDatabase &, const LoanChoices &)> listed;
    QString view; // the grid's rows are read from it by key
    QString key;
    QString deletionRefused;
    // "&Imprime" prints the listed rows; no button without it.
    std::function<void(PeriodListScreen &)> print;
};

// The list of a desk register over a period of dates: the period, filters,
// search and order of the operator, the grid coloured by row state, the entry
// screen opened on the current row (or a new one) and the list refreshed
// when it closes. Rows are never deleted from it.
class PeriodListScreen : public QDialog
{
    Q_OBJECT

public:
    PeriodListScreen(const access::SessionContext &context, PeriodListSetup setup,
        EntryOpener entry, QWidget *parent = nullptr);

    // Lists the rows of the current period, filters, text and order.
    void BBuscaClick();
    // Lists again with the same choices, keeping the current row.
    void refresh();
    LoanChoices choices() const;
    // The keys listed, in their order.
    const std::vector<qint64> &listed() const { return m_listed; }
    QSqlRecord currentRecord() const;
    lists::PagedQueryModel *model() const { return m_model; }
    const access::SessionContext &context() const { return m_context; }

    bool Novo = false;

    QLineEdit *GDes = nullptr;
    QPushButton *BBusca = nullptr;
    QComboBox *GOrd = nullptr;
    QComboBox *GTip = nullptr;
    screens::DateField *GDti = nullptr;
    screens::DateField *GDtf = nullptr;
    QComboBox *GState = nullptr; // "Devolv." or "Situação"
    QPushButton *BNovo = nullptr;
    QPushButton *BImpr = nullptr;
    screens::Navigator *DBNavigator1 = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BNovoClick();
    void BImprClick();
    void DBGrid1DblClick();
    void openEntry(bool novo);
    void navigate(int which);
    QComboBox *addChoice(const QString &name, const QString &label, const QStringList &entries,
        int initial, QWidget *panel);

    access::SessionContext m_context;
    PeriodListSetup m_setup;
    EntryOpener m_entry;
    lists::PagedQueryModel *m_model;
    std::vector<qint64> m_listed;
    bool m_shown = false;
};

} // namespace livrana::circulation
