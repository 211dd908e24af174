/*
 * The base of record edit dialogs. Each bound widget is keyed by its upper-cased column name.
 * Values flow from the RecordWriter into widgets through showRecord and setFieldValue, and back
 * through storeFields and fieldValue, which turn text into integers, dates or typed nulls by the
 * column's type. Confirmation runs through BConfClick: punctuated numbers are settled, fields are
 * stored, checks() runs, then save() writes through writeRecord and, on success, afterSave()
 * follows. A DbError from the writer is caught at each entry point and shown as an error message.
 */
#include "EditScreen.h"

#include "DateField.h"
#include "EnterNavigation.h"
#include "NumberField.h"
#include "db/DbError.h"
#include "db/Sql.h"
#include "db/lists/PagedQueryModel.h"
#include "screens/MessageService.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace livrana::screens {

EditScreen::EditScreen(db::RecordWriter record, QWidget *parent)
    : QDialog(parent)
    , m_record(std::move(record))
{
    try {
        // A failure is reported, but the dialog is still built.
        m_record.describe();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
}

void EditScreen::bind(const QString &column, QWidget *field, const QString &format)
{
    // Binding the same column twice replaces the earlier widget for it.
    m_fields.insert(column.toUpper(), field);
    if (!format.isEmpty())
        m_formats.insert(column.toUpper(), format);
    // Only line edits get limits: integer columns get an integer validator, other columns a
    // maximum length when the writer gives a positive width.
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        const QMetaType::Type type = m_record.columnType(column);
        if (type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short)
            edit->setValidator(new QIntValidator(edit));
        else if (m_record.width(column) > 0)
            edit->setMaxLength(m_record.width(column));
    }
}

void EditScreen::setFieldOrder(const QList<QWidget *> &order)
{
    QList<QWidget *> targets;
    for (QWidget *widget : order) {
        // Key presses reach the inner line edit of a DateField, so the filter is installed on that
        // edit.
        if (auto *date = qobject_cast<DateField *>(widget))
            targets << date->editor();
        else
            targets << widget;
    }
    // Parented to the dialog, which owns and deletes it, so the pointer need not be kept.
    auto *navigation = new EnterNavigation(this, targets, true);
    Q_UNUSED(navigation);
}

template<typename Field>
Field *EditScreen::addField(const QString &label, const QString &name, Field *field)
{
    // The form layout is created with the first field and installed on the dialog.
    if (!m_form) {
        m_form = new QFormLayout(this);
        m_form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    }
    field->setObjectName(name);
    m_form->addRow(label, field);
    // Remembers the adding order, which addConfirm turns into the Enter order.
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
    // bind may already have set an unbounded integer validator; the ranged one set below takes its
    // place.
    bind(column, edit, format);
    // The validator refuses a digit too many as it is typed.
    edit->setValidator(new QIntValidator(0, highest, edit));
    // For a highest of 999999 there are 6 digits, so the field fits 8 zeros plus a 12 pixel
    // margin.
    const int digits = int(QString::number(highest).size());
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u'0') * (digits + 2) + 12);
    return edit;
}

QLineEdit *EditScreen::addPunctuated(
    const QString &label, const QString &name, const QString &column, registers::NumberKind kind)
{
    Q_ASSERT(kind != registers::NumberKind::PhoneDigits);
    auto *edit = addField(label, name, new QLineEdit(this));
    bind(column, edit);
    NumberField::attach(edit, kind, m_record.width(column), label);
    // Kept for settlePunctuated, which normalises only these fields on confirm.
    m_punctuated.append({column.toUpper(), edit});
    return edit;
}

QComboBox *EditScreen::addChoice(const QString &label, const QString &name, const QString &column,
    const QList<std::pair<QString, QString>> &entries)
{
    auto *combo = addField(label, name, new QComboBox(this));
    // The stored value goes in as item data, which fieldValue returns and setFieldValue searches
    // for.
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
    // Not a default button, so Enter is not taken by the dialog; EnterNavigation presses it when
    // it has the focus.
    button->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button);
    // When no field was added first, the form is created here without the size-hint growth policy.
    if (!m_form)
        m_form = new QFormLayout(this);
    m_form->addRow(row);
    connect(button, &QPushButton::clicked, this, &EditScreen::BConfClick);
    setFieldOrder(m_formOrder + QList<QWidget *> {button});
    return button;
}

QVariant EditScreen::fieldValue(QWidget *field, const QString &column) const
{
    const QMetaType::Type type = m_record.columnType(column);
    const bool integer
        = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Short;
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (integer) {
            bool ok = false;
            const qlonglong number = edit->text().trimmed().toLongLong(&ok);
            // Empty or unparsable text becomes a typed null: "" gives db::nullInt(), and " 42 "
            // gives 42.
            return ok ? QVariant(number) : db::nullInt();
        }
        return edit->text();
    }
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        const QVariant data = combo->currentData();
        // A combo with no item data, such as edited free text, yields its text.
        return data.isValid() ? data : QVariant(combo->currentText());
    }
    if (auto *date = qobject_cast<DateField *>(field)) {
        const QDate d = date->date();
        return d.isValid() ? QVariant(d) : db::nullDate();
    }
    if (auto *text = qobject_cast<QPlainTextEdit *>(field))
        return text->toPlainText();
    // A widget of any other kind yields an invalid QVariant.
    return {};
}

void EditScreen::setFieldValue(QWidget *field, const QString &column, const QVariant &value)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        // Formats are looked up with the column as passed; every caller here passes the
        // upper-cased key.
        const QString format = m_formats.value(column);
        edit->setText(value.isNull() ? QString()
                : format.isEmpty()   ? value.toString()
                                     : lists::formatCell(value, format));
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        // Matches the stored value as a string. When nothing matches, an editable combo shows the
        // text and any other combo shows no selection.
        const int index = combo->findData(value.toString());
        if (index >= 0)
            combo->setCurrentIndex(index);
        else if (combo->isEditable())
            combo->setEditText(value.toString());
        else
            combo->setCurrentIndex(-1);
    } else if (auto *date = qobject_cast<DateField *>(field)) {
        // A null or non-date value converts to an invalid QDate, which empties the field.
        date->setDate(value.toDate());
    } else if (auto *text = qobject_cast<QPlainTextEdit *>(field)) {
        text->setPlainText(value.toString());
    }
}

QVariant EditScreen::value(const QString &column) const
{
    const QString name = column.toUpper();
    // A bound field's current content wins over what the record holds.
    if (QWidget *field = m_fields.value(name))
        return fieldValue(field, name);
    return m_record.value(name);
}

void EditScreen::setValue(const QString &column, const QVariant &value)
{
    const QString name = column.toUpper();
    // The record is set first, and the field then shows the record's value when the record has the
    // column, otherwise the value passed.
    m_record.setValue(name, value);
    if (QWidget *field = m_fields.value(name))
        setFieldValue(field, name, m_record.record().contains(name) ? m_record.value(name) : value);
}

void EditScreen::storeFields()
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        m_record.setValue(it.key(), fieldValue(it.value(), it.key()));
}

void EditScreen::showRecord()
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        setFieldValue(it.value(), it.key(), m_record.value(it.key()));
}

void EditScreen::showChangedValues()
{
    // A field that already shows its value is left alone: setting it again
    // would lose the operator's cursor and selection.
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        // Only fields whose content differs from the record are rewritten.
        if (m_record.differs(it.key(), fieldValue(it.value(), it.key())))
            setFieldValue(it.value(), it.key(), m_record.value(it.key()));
    }
}

void EditScreen::showProblem(const Problem &problem)
{
    messages().show(problem);
    // The cursor moves only when the problem's column has a bound field.
    if (QWidget *field = fieldOf(problem.field))
        field->setFocus();
}

void EditScreen::Novo()
{
    try {
        // On failure the fields still show whatever the record holds.
        prepareRecord();
    } catch (const db::DbError &e) {
        messages().error(e.message());
    }
    showRecord();
}

void EditScreen::openNew()
{
    Novo();
    // Carrega runs after the fields are filled, so it sees the prepared record.
    Carrega();
}

bool EditScreen::openExisting(const QVariant &key)
{
    try {
        // A key that no longer loads leaves the fields as they were.
        if (!m_record.load(key))
            return false;
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    showRecord();
    Carrega();
    return true;
}

db::SaveResult EditScreen::writeRecord()
{
    // saveDependents is handed over as the callback that receives the stored key within the save.
    return m_record.save([this](const QVariant &key) { saveDependents(key); });
}

bool EditScreen::save()
{
    // The first invalid date found stops the save; fields are visited in hash order, not in form
    // order.
    for (QWidget *field : std::as_const(m_fields)) {
        if (auto *date = qobject_cast<DateField *>(field); date && !date->isValid()) {
            messages().error(u"Data inválida: %1"_s.arg(date->editor()->text()));
            date->setFocus();
            return false;
        }
    }
    // Stored again because save() may be called without BConfClick.
    storeFields();
    db::SaveResult result;
    try {
        result = writeRecord();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    if (!result.saved()) {
        if (result.problem)
            messages().show(*result.problem);
        // On ChangedElsewhere the record is reloaded, so the fields show the stored row and what
        // was typed is replaced. Other refusals keep the fields.
        if (result.outcome == db::SaveResult::Outcome::ChangedElsewhere)
            openExisting(m_record.loadedKey());
        return false;
    }
    // The writer may have changed values while saving, such as the key, and only those fields are
    // refreshed.
    showChangedValues();
    return true;
}

bool EditScreen::settlePunctuated()
{
    for (const auto &[column, edit] : std::as_const(m_punctuated)) {
        // Untouched fields are skipped, so a value stored earlier in another writing is kept.
        if (!edit->isModified())
            continue;
        NumberField *number = NumberField::of(edit);
        const registers::NormalisedNumber typed = number->normalised();
        if (!typed.accepted()) {
            // The problem names the column, so the cursor goes to its field.
            showProblem(Problem::error(typed.failure, column));
            return false;
        }
        number->settle();
    }
    return true;
}

void EditScreen::BConfClick()
{
    if (!settlePunctuated())
        return;
    // Stored before checks() so the checks see in the record what the fields show.
    storeFields();
    if (!checks())
        return;
    if (save())
        afterSave();
}

} // namespace livrana::screens
