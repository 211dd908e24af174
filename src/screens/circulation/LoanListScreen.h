#pragma once

#include "access/SessionContext.h"
#include "circulation/LoanRegister.h"
#include "db/lists/PagedQueryModel.h"

#include <QDialog>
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

// Opens the entry screen of a loan, modally: a new loan (novo), or the loan
// numbered `sequencia`.
using LoanEntryOpener = std::function<void(QWidget *parent, bool novo, qint64 sequencia)>;

// The list of loans the loan register, the return list and the renewal list
// share: the period, filters, search and order of the operator, the grid
// coloured by row state and due date, the entry screen opened on the current
// loan (or a new one) and the list refreshed when it closes. Loans are never
// deleted from it.
class LoanListScreen : public QDialog
{
    Q_OBJECT

public:
    LoanListScreen(const access::SessionContext &context, LoanList list, LoanEntryOpener entry,
        QWidget *parent = nullptr);

    // Lists the loans of the current period, filters, text and order.
    void BBuscaClick();
    // Lists again with the same choices, keeping the current row.
    void refresh();
    LoanChoices choices() const;
    // The loan numbers listed, in their order.
    const std::vector<qint64> &listed() const { return m_listed; }
    QSqlRecord currentRecord() const;
    lists::PagedQueryModel *model() const { return m_model; }

    bool Novo = false;

    QLineEdit *GDes = nullptr;
    QPushButton *BBusca = nullptr;
    QComboBox *GOrd = nullptr;
    QComboBox *GTip = nullptr;
    screens::DateField *GDti = nullptr;
    screens::DateField *GDtf = nullptr;
    QComboBox *GDev = nullptr;
    QPushButton *BNovo = nullptr;
    QPushButton *BImpr = nullptr; // the loan register only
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
    LoanList m_list;
    LoanEntryOpener m_entry;
    lists::PagedQueryModel *m_model;
    std::vector<qint64> m_listed;
    bool m_shown = false;
};

} // namespace livrana::circulation
