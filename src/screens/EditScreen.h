#pragma once

#include "db/Problem.h"
#include "db/RecordWriter.h"
#include "registers/PunctuatedNumbers.h"

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>
#include <QVariant>

#include <utility>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace livrana::screens {

class DateField;

// The edit screen of one record: fields bound to the columns of a record
// writer, opened for a new record or for an existing key, saved by "&Confirma"
// after the screen's checks. Closing it without confirming discards everything
// typed. Enter and Down move to the next field, Up to the previous one.
//
// A save refused because another workstation changed the record since it was
// opened shows why and shows the record as now stored (what was typed for it
// is lost); one refused because the record was deleted shows why and keeps
// what was typed.
class EditScreen : public QDialog
{
    Q_OBJECT

public:
    explicit EditScreen(db::RecordWriter record, QWidget *parent = nullptr);

    // Prepares a new record, or loads an existing one; false when it is gone.
    void openNew();
    bool openExisting(const QVariant &key);

    bool isNew() const { return m_record.isNew(); }
    // The value of a column: from its field when bound, else from the record.
    QVariant value(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);
    QSqlDatabase database() const { return m_record.database(); }

    // Validates and saves; what follows a save is afterSave().
    void BConfClick();

protected:
    // Binds a field (QLineEdit, QComboBox with stored values as item data,
    // DateField, QPlainTextEdit) to a column; text fields take at most the
    // column's width. The order of binding is the order of Enter. A number
    // field may be shown with a grid format ("000000": zero-padded).
    void bind(const QString &column, QWidget *field, const QString &format = QString());
    // Finishes the field order (fields and then the confirm button).
    void setFieldOrder(const QList<QWidget *> &order);

    // A form of labelled fields in one column, each bound to its column as it
    // is added; the order of adding is the order of Tab and Enter. A screen
    // that lays out its fields itself uses bind() and setFieldOrder() instead.
    QLineEdit *addText(const QString &label, const QString &name, const QString &column);
    // A number from 0 to `highest`, shown with `format` ("000000") when given.
    QLineEdit *addNumber(const QString &label, const QString &name, const QString &column,
        int highest, const QString &format = QString());
    // A document, postal code or telephone typed with punctuation (see
    // NumberField): never cut while typed, stored in its kind's form. The
    // field shows the stored value as it is, so the kinds stored as shown
    // belong here (not PhoneDigits). Only what the operator typed is brought
    // to that form: a value stored earlier in another writing is kept.
    QLineEdit *addPunctuated(const QString &label, const QString &name, const QString &column,
        registers::NumberKind kind);
    // A drop-down of (shown, stored) entries.
    QComboBox *addChoice(const QString &label, const QString &name, const QString &column,
        const QList<std::pair<QString, QString>> &entries);
    DateField *addDate(const QString &label, const QString &name, const QString &column);
    // "&Confirma" (BConf) under the fields: ends the form and its field order.
    QPushButton *addConfirm();

    // New record: prepareRecord(), then every field shows its column.
    virtual void Novo();
    // A new record's values: every column empty (texts ""), the key proposed
    // or 0, unless overridden. Throws DbError.
    virtual void prepareRecord() { m_record.prepareNew(); }
    // Fills what the screen derives from the record.
    virtual void Carrega() { }
    // The screen's checks in their order; false stops the confirmation. The
    // record holds what the fields show when they run.
    virtual bool checks() { return true; }
    // Writes what belongs to the saved record (key as stored) inside the
    // save's transaction; a DbError thrown here undoes the whole save.
    virtual void saveDependents(const QVariant &key) { Q_UNUSED(key); }
    // Writes the record and what belongs to it; a screen whose record has a
    // registration of its own saves through it. Throws DbError.
    virtual db::SaveResult writeRecord();
    // After a successful save: closes the screen unless overridden.
    virtual void afterSave() { accept(); }

    // Inserts or updates in one transaction; shows the server's message or
    // the refusal and returns false on failure.
    bool save();

    db::RecordWriter &record() { return m_record; }
    // The fields' values into the record.
    void storeFields();
    // The record's values into the fields that show something else.
    void showChangedValues();
    // Shows a rule's verdict and puts the cursor on the field of its column.
    void showProblem(const Problem &problem);
    QWidget *fieldOf(const QString &column) const { return m_fields.value(column.toUpper()); }

private:
    QVariant fieldValue(QWidget *field, const QString &column) const;
    // Brings what was typed in the punctuated fields to their stored form;
    // false, with the message shown, at the first one refused.
    bool settlePunctuated();
    void setFieldValue(QWidget *field, const QString &column, const QVariant &value);
    void showRecord();

    db::RecordWriter m_record;
    QHash<QString, QWidget *> m_fields;
    QHash<QString, QString> m_formats;
    QFormLayout *m_form = nullptr;
    QList<QWidget *> m_formOrder;
    QList<std::pair<QString, QLineEdit *>> m_punctuated;

    template<typename Field>
    Field *addField(const QString &label, const QString &name, Field *field);
};

} // namespace livrana::screens
