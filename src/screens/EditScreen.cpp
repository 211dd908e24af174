#include "EditScreen.h"

#include "DateField.h"
#include "EnterNavigation.h"
#include "db/lists/PagedQueryModel.h"
#include "screens/MessageService.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/Transaction.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlField>

using namespace Qt::StringLiterals;

namespace livrana::screens {

EditScreen::EditScreen(QSqlDatabase db, const QString &table, const QString &keyColumn,
                       KeyKind keyKind, QWidget *parent)
    : QDialog(parent)
    , m_db(std::move(db))
    , m_table(table)
    , m_keyColumn(keyColumn)
    , m_keyKind(keyKind)
{
    try {
        db::Transaction transaction(m_db);
        m_record = db::run(m_db, u"select * from %1 where 1 = 0"_s.arg(m_table)).record();
        m_widths = db::characterWidths(m_db, m_table);
        transaction.commit();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

QMetaType::Type EditScreen::columnType(const QString &column) const
{
    const int index = m_record.indexOf(column);
    return index < 0 ? QMetaType::QString
                     : QMetaType::Type(m_record.field(index).metaType().id());
}

void EditScreen::bind(const QString &column, QWidget *field, const QString &format)
{
    m_fields.insert(column.toUpper(), field);
    if (!format.isEmpty())
        m_formats.insert(column.toUpper(), format);
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const QMetaType::Type type = columnType(column.toUpper());
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short)
            edit->setValidator(new QIntValidator(edit));
        else if (m_widths.contains(column.toUpper()))
            edit->setMaxLength(m_widths.value(column.toUpper()));
    }
}

void EditScreen::setFieldOrder(const QList<QWidget *> &order)
{
    QList<QWidget *> targets;
    for (QWidget *widget : order) {
        if (auto *date = qobject_cast<DateField *>(widget))
            targets << date->editor();
        else
            targets << widget;
    }
    auto *navigation = new EnterNavigation(this, targets, true);
    Q_UNUSED(navigation);
}

template<typename Field>
Field *EditScreen::addField(const QString &label, const QString &name, Field *field)
{
    if (!m_form) {
        m_form = new QFormLayout(this);
        m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    }
    field->setObjectName(name);
    m_form->addRow(label, field);
    m_formOrder << field;
    return field;
}

QLineEdit *EditScreen::addText(const QString &label, const QString &name, const QString &column)
{
    auto *edit = addField(label, name, new QLineEdit(this));
    bind(column, edit);
    // As wide as the column allows, up to 40 characters; numbers 8.
    const int chars = edit->maxLength() < 32767 ? std::min(edit->maxLength(), 40) : 8;
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(u'n') * chars + 16);
    return edit;
}

QLineEdit *EditScreen::addNumber(const QString &label, const QString &name, const QString &column,
                                 int highest, const QString &format)
{
    auto *edit = addField(label, name, new QLineEdit(this));
    bind(column, edit, format);
    // The validator refuses a digit too many as it is typed.
    edit->setValidator(new QIntValidator(0, highest, edit));
    const int digits = int(QString::number(highest).size());
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u'0') * (digits + 2) + 12);
    return edit;
}

QComboBox *EditScreen::addChoice(const QString &label, const QString &name, const QString &column,
                                 const QList<std::pair<QString, QString>> &entries)
{
    auto *combo = addField(label, name, new QComboBox(this));
    for (const auto &[shown, stored] : entries)
        combo->addItem(shown, stored);
    bind(column, combo);
    return combo;
}

DateField *EditScreen::addDate(const QString &label, const QString &name, const QString &column)
{
    auto *date = addField(label, name, new DateField(this));
    bind(column, date);
    return date;
}

QPushButton *EditScreen::addConfirm()
{
    auto *button = new QPushButton(u"&Confirma"_s, this);
    button->setObjectName(u"BConf"_s);
    button->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    if (!m_form)
        m_form = new QFormLayout(this);
    m_form->addRow(row);
    connect(button, &QPushButton::clicked, this, &EditScreen::BConfClick);
    setFieldOrder(m_formOrder + QList<QWidget *>{button});
    return button;
}

QVariant EditScreen::fieldValue(QWidget *field, const QString &column) const
{
    const QMetaType::Type type = columnType(column);
    const bool integer = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short;
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (integer) {
            bool ok = false;
            const qlonglong number = edit->text().trimmed().toLongLong(&ok);
            return ok ? QVariant(number) : db::nullInt();
        }
        return edit->text();
    }
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        const QVariant data = combo->currentData();
        return data.isValid() ? data : QVariant(combo->currentText());
    }
    if (auto *date = qobject_cast<DateField *>(field)) {
        const QDate d = date->date();
        return d.isValid() ? QVariant(d) : db::nullDate();
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(field))
        return text->toPlainText();
    return {};
}

void EditScreen::setFieldValue(QWidget *field, const QString &column, const QVariant &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const QString format = m_formats.value(column);
        edit->setText(value.isNull()        ? QString()
                      : format.isEmpty() ? value.toString()
                                         : lists::formatCell(value, format));
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        const int index = combo->findData(value.toString());
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(value.toString());
        else
            combo->setCurrentIndex(-1);
    } else if (auto *date = qobject_cast<DateField *>(field)) {
        date->setDate(value.toDate());
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(field)) {
        text->setPlainText(value.toString());
    }
}

QVariant EditScreen::value(const QString &column) const
{
    const QString name = column.toUpper();
    if (QWidget *field = m_fields.value(name))
        return fieldValue(field, name);
    return m_record.value(name);
}

void EditScreen::setValue(const QString &column, const QVariant &value)
{
    const QString name = column.toUpper();
    m_record.setValue(name, value);
    if (QWidget *field = m_fields.value(name))
        setFieldValue(field, name, value);
}

void EditScreen::Novo()
{
    m_new = true;
    m_loadedKey = QVariant();
    for (int i = 0; i < m_record.count(); ++i) {
        const QString name = m_record.fieldName(i);
        const QMetaType::Type type = columnType(name);
        setValue(name, type == QMetaType::QString ? QVariant(QString()) : QVariant());
    }
    qint64 key = 0;
    if (m_keyKind == KeyKind::Proposed) {
        try {
            db::Transaction transaction(m_db);
            key = db::nextKey(m_db, m_keyColumn, m_table);
            transaction.commit();
        } catch (const db::DbError &e) {
            messages().error(e.message());
        }
    }
    setValue(m_keyColumn, key);
}

void EditScreen::openNew()
{
    Novo();
    Carrega();
}

bool EditScreen::openExisting(const QVariant &key)
{
    try {
        db::Transaction transaction(m_db);
        QSqlQuery query = db::run(m_db, u"select * from %1 where %2 = :KEY"_s.arg(m_table, m_keyColumn),
                                  {{u"KEY"_s, key}});
        if (!query.next())
            return false;
        const QSqlRecord loaded = query.record();
        transaction.commit();
        m_new = false;
        m_loadedKey = key;
        for (int i = 0; i < loaded.count(); ++i)
            setValue(loaded.fieldName(i), loaded.value(i));
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    Carrega();
    return true;
}

bool EditScreen::save()
{
    for (QWidget *field : std::as_const(m_fields)) {
        if (auto *date = qobject_cast<DateField *>(field); date && !date->isValid()) {
            messages().error(u"Data inválida: %1"_s.arg(date->editor()->text()));
            date->setFocus();
            return false;
        }
    }
    QStringList columns;
    db::Binds binds;
    for (int i = 0; i < m_record.count(); ++i) {
        const QString name = m_record.fieldName(i);
        const QMetaType::Type type = columnType(name);
        if (type == QMetaType::QByteArray && !m_fields.contains(name))
            continue; // pictures are written by the screens that load them
        QVariant v = value(name);
        if (v.isNull() && !v.isValid())
            v = type == QMetaType::QDate ? db::nullDate()
                : type == QMetaType::QString ? db::nullText() : db::nullInt();
        columns << name;
        binds.push_back({name, v});
    }
    try {
        db::Transaction transaction(m_db);
        if (m_new) {
            QStringList placeholders;
            for (const QString &column : columns)
                placeholders << u':' + column;
            const QString sql = u"insert into %1 (%2) values (%3) returning %4"_s.arg(
                m_table, columns.join(u", "_s), placeholders.join(u", "_s), m_keyColumn);
            const qint64 key = db::insertReturning(m_db, sql, binds);
            saveDependents(key);
            transaction.commit();
            m_record.setValue(m_keyColumn, key);
            if (QWidget *field = m_fields.value(m_keyColumn))
                setFieldValue(field, m_keyColumn, key);
            m_new = false;
            m_loadedKey = key;
        } else {
            QStringList assignments;
            for (const QString &column : columns)
                assignments << u"%1 = :%1"_s.arg(column);
            binds.push_back({u"LIVRANA_CHAVE"_s, m_loadedKey});
            db::run(m_db, u"update %1 set %2 where %3 = :LIVRANA_CHAVE"_s.arg(
                              m_table, assignments.join(u", "_s), m_keyColumn),
                    binds);
            saveDependents(value(m_keyColumn));
            transaction.commit();
            m_loadedKey = value(m_keyColumn);
        }
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    return true;
}

void EditScreen::BConfClick()
{
    if (!checks())
        return;
    if (save())
        afterSave();
}

} // namespace livrana::screens
