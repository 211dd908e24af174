#pragma once

#include <QDialog>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>

#include <utility>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;

namespace livrana::screens {

class DateField;

// The edit screen of one record: fields bound to its columns, opened for a
// new record or for an existing key, saved by "&Confirma" after the screen's
// checks. Closing it without confirming discards everything typed. Enter and
// Down move to the next field, Up to the previous one.
class EditScreen : public QDialog
{
    Q_OBJECT

public:
    enum class KeyKind {
        Proposed, // the screen proposes highest + 1 (readers, employees)
        Database  // the database assigns it from its sequence (key 0)
    };

    EditScreen(QSqlDatabase db, const QString &table, const QString &keyColumn, KeyKind keyKind,
               QWidget *parent = nullptr);

    // Prepares a new record, or loads an existing one; false when it is gone.
    void openNew();
    bool openExisting(const QVariant &key);

    bool isNew() const { return m_new; }
    // The value of a column: from its field when bound, else as loaded.
    QVariant value(const QString &column) const;
    void setValue(const QString &column, const QVariant &value);
    QSqlDatabase database() const { return m_db; }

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
    // A drop-down of (shown, stored) entries.
    QComboBox *addChoice(const QString &label, const QString &name, const QString &column,
                         const QList<std::pair<QString, QString>> &entries);
    DateField *addDate(const QString &label, const QString &name, const QString &column);
    // "&Confirma" (BConf) under the fields: ends the form and its field order.
    QPushButton *addConfirm();

    // New record: every column empty (texts ""), the key proposed or 0.
    virtual void Novo();
    // Fills what the screen derives from the record.
    virtual void Carrega() {}
    // The screen's checks in their order; false stops the confirmation.
    virtual bool checks() { return true; }
    // Writes what belongs to the saved record (key as stored) inside the
    // save's transaction; a DbError thrown here undoes the whole save.
    virtual void saveDependents(const QVariant &key) { Q_UNUSED(key); }
    // After a successful save: closes the screen unless overridden.
    virtual void afterSave() { accept(); }

    // Inserts or updates in one transaction; shows the server's message and
    // returns false on failure.
    bool save();

    QSqlDatabase m_db;
    QString m_table;
    QString m_keyColumn;
    KeyKind m_keyKind;

private:
    QVariant fieldValue(QWidget *field, const QString &column) const;
    void setFieldValue(QWidget *field, const QString &column, const QVariant &value);
    QMetaType::Type columnType(const QString &column) const;

    QSqlRecord m_record;  // the columns of the table and the loaded values
    QVariant m_loadedKey; // the key the record was loaded with
    bool m_new = true;
    QHash<QString, QWidget *> m_fields;
    QHash<QString, int> m_widths;
    QHash<QString, QString> m_formats;
    QFormLayout *m_form = nullptr;
    QList<QWidget *> m_formOrder;

    template<typename Field>
    Field *addField(const QString &label, const QString &name, Field *field);
};

} // namespace livrana::screens
