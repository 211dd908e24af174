#pragma once

#include "access/SessionContext.h"
#include "circulation/BookPicker.h"
#include "db/Problem.h"
#include "reports/Receipts.h"
#include "screens/DateField.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QToolButton>

#include <functional>

namespace livrana::db {
class RecordWriter;
}

namespace livrana::circulation {

// What the circulation entry screens share: fields bound to the columns of
// the record they edit, checks run when the operator leaves a field, Enter
// and the arrows moving along the fields, the rules' verdicts shown with the
// cursor put where they point, and the receipt shown in the report preview.
class EntryForm : public QDialog
{
    Q_OBJECT

public:
    // How the list behind the screen re-reads its rows after a confirmation.
    void setListRefresh(std::function<void()> refresh) { m_refreshList = std::move(refresh); }

protected:
    EntryForm(const access::SessionContext &context, const QString &caption, QWidget *parent);

    QSqlDatabase database() const { return m_db; }
    const access::SessionContext &context() const { return m_context; }

    // Fields the screens build alike.
    QLineEdit *numberEdit(const QString &name, int digits);
    QToolButton *pictureButton(const QString &name);
    QComboBox *choice(const QString &name, const QList<std::pair<QString, QString>> &entries);
    screens::DateField *dateField(const QString &name);
    // The read-only, fixed-pitch box with a book's summary.
    QPlainTextEdit *summaryBox(const QString &name);

    // `field` shows and stores `column`; numbers in line edits are shown
    // with `format`.
    void bind(const QString &column, QWidget *field, const QString &format = {});
    // Every bound field from the record.
    void showRecord(const db::RecordWriter &record);
    // What the enabled bound fields hold into the record.
    void storeEnabledFields(db::RecordWriter &record) const;
    // One field's value into its column.
    void storeField(QWidget *field, db::RecordWriter &record) const;
    // Shows the reader's or the employee's code, `label` telling which.
    void showBorrowerFields(const BorrowerFields &fields, QLabel *label);
    // Enter and Down move along these fields in this order, Up back.
    void setEnterOrder(const QList<QWidget *> &order);

    // Called when the operator leaves a field that has an exit check (the
    // window losing the focus, a list opening its entries or the cursor
    // being moved back by a check does not count).
    virtual void fieldLeft(QWidget *field) { Q_UNUSED(field); }
    void watchExit(const QList<QWidget *> &fields);
    // Puts the cursor in a field without running the exit check of the one
    // it leaves; `later` waits for the focus change under way to end.
    void moveFocus(QWidget *field, bool later = false);
    // Shows a rule's verdict (a verdict without text only moves the cursor)
    // and puts the cursor in the field it names (`later`: as moveFocus).
    void showProblem(const Problem &problem, bool later = false);
    // Runs a step that reads or writes the database; false, with the
    // server's message shown, when it failed.
    bool guarded(const std::function<void()> &step);
    // Shows the receipt in the report preview; nothing when the record has
    // no receipt row.
    void printReceipt(reports::ReceiptKind kind, int number);

    std::function<void()> m_refreshList;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Binding
    {
        QString column;
        QWidget *field;
        QString format;
    };
    QWidget *focusTarget(QWidget *field) const;

    access::SessionContext m_context;
    QSqlDatabase m_db;
    QList<Binding> m_bindings;
    QList<QWidget *> m_watched;
    bool m_movingFocus = false;
};

} // namespace livrana::circulation
