/*
 * Provides the base dialog the circulation entry screens build on. A subclass creates its fields
 * with the helpers here and ties each to a column with bind(). showRecord() and
 * storeEnabledFields() then move values between the fields and a RecordWriter. For fields listed
 * in watchExit(), this dialog filters events and turns the operator leaving them into fieldLeft().
 * moveFocus() raises m_movingFocus so a cursor move made by the code is not counted as leaving.
 * guarded() turns a DbError into a message.
 */
#include "EntryForm.h"

#include "db/DbError.h"
#include "db/RecordWriter.h"
#include "db/lists/ListColumns.h"
#include "screens/EnterNavigation.h"
#include "screens/MessageService.h"
#include "screens/reports/ReportPreview.h"

#include <QFocusEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>

#include <limits>

using namespace Qt::StringLiterals;

namespace livrana::circulation {

namespace {

// The entry of a list whose stored value is `value`; -1 for none.
int entryOf(const QComboBox *combo, const QVariant &value)
{
    // A null value selects nothing; otherwise item data and value are compared as text, and the
    // first match wins.
    if (value.isNull())
        return -1;
    const QString wanted = value.toString();
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toString() == wanted)
            return i;
    return -1;
}

} // namespace

EntryForm::EntryForm(const access::SessionContext &context, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_context(context)
    , m_db(context.database())
{
    setWindowTitle(caption);
}

QLineEdit *EntryForm::numberEdit(const QString &name, int digits)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    // Book codes take bar codes too: up to 13 digits, a sign typed by mistake
    // is read as 0.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(u"-?\\d{0,%1}"_s.arg(digits)), edit));
    // Width for the digits plus two more characters and a 12-pixel margin: 13 digits give 15 zero
    // widths plus 12.
    edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u'0') * (digits + 2) + 12);
    return edit;
}

QToolButton *EntryForm::pictureButton(const QString &name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // Reached by Tab only, so clicking the button leaves the cursor in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QComboBox *EntryForm::choice(const QString &name, const QList<std::pair<QString, QString>> &entries)
{
    auto *combo = new QComboBox(this);
    combo->setObjectName(name);
    for (const auto &[shown, stored] : entries)
        combo->addItem(shown, stored);
    return combo;
}

screens::DateField *EntryForm::dateField(const QString &name)
{
    auto *date = new screens::DateField(this);
    date->setObjectName(name);
    return date;
}

QPlainTextEdit *EntryForm::summaryBox(const QString &name)
{
    auto *box = new QPlainTextEdit(this);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFocusPolicy(Qt::NoFocus);
    QFont fixed(u"Courier New"_s, 8);
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    box->setFont(fixed);
    return box;
}

void EntryForm::bind(const QString &column, QWidget *field, const QString &format)
{
    // Bindings are kept in the order given; showRecord and storeEnabledFields walk them in that
    // order.
    m_bindings << Binding {column, field, format};
}

void EntryForm::showRecord(const db::RecordWriter &record)
{
    for (const Binding &binding : std::as_const(m_bindings)) {
        const QVariant value = record.value(binding.column);
        if (auto *edit = qobject_cast<QLineEdit *>(binding.field)) {
            const QString text = lists::formatCell(value, binding.format);
            // A field already showing its value keeps the operator's cursor.
            if (edit->text() != text)
                edit->setText(text);
        } else if (auto *date = qobject_cast<screens::DateField *>(binding.field)) {
            // Emptiness is compared as well as the date, so a change in either is shown while an
            // unchanged field is left alone.
            if (date->date() != value.toDate() || date->isEmpty() != value.isNull())
                date->setDate(value.toDate());
        } else if (auto *combo = qobject_cast<QComboBox *>(binding.field)) {
            // With signals blocked, a screen's handlers for a changed selection do not run while a
            // record is shown.
            QSignalBlocker quiet(combo);
            combo->setCurrentIndex(entryOf(combo, value));
        }
    }
}

void EntryForm::storeField(QWidget *field, db::RecordWriter &record) const
{
    for (const Binding &binding : m_bindings) {
        if (binding.field != field)
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(field)) {
            // Text columns take the text as typed; any other column is read as a whole number.
            if (record.columnType(binding.column) == QMetaType::QString) {
                record.setValue(binding.column, edit->text());
            } else {
                bool ok = false;
                // Empty or unreadable text gives ok false. 9999999999 parses but exceeds
                // 2147483647. Both cases store 0.
                const qlonglong number = edit->text().trimmed().toLongLong(&ok);
                // A number too big for the column is no code at all.
                record.setValue(binding.column,
                    ok && number <= std::numeric_limits<qint32>::max() ? QVariant(number)
                                                                       : QVariant(0));
            }
        } else if (auto *date = qobject_cast<screens::DateField *>(field)) {
            record.setValue(binding.column, date->date());
        } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
            // With no entry selected, the column keeps the value the record already has.
            if (combo->currentIndex() >= 0)
                record.setValue(binding.column, combo->currentData());
        }
    }
}

void EntryForm::storeEnabledFields(db::RecordWriter &record) const
{
    for (const Binding &binding : m_bindings)
        if (binding.field->isEnabled())
            storeField(binding.field, record);
}

void EntryForm::showBorrowerFields(const BorrowerFields &fields, QLabel *label)
{
    label->setText(fields.label);
    // Hidden names go first, so a name in both lists ends up shown; names with no matching child
    // are ignored.
    for (const QString &name : fields.hidden)
        if (auto *widget = findChild<QWidget *>(name))
            widget->hide();
    for (const QString &name : fields.shown)
        if (auto *widget = findChild<QWidget *>(name))
            widget->show();
}

QWidget *EntryForm::focusTarget(QWidget *field) const
{
    if (auto *date = qobject_cast<screens::DateField *>(field))
        return date->editor();
    return field;
}

void EntryForm::setEnterOrder(const QList<QWidget *> &order)
{
    QList<QWidget *> targets;
    for (QWidget *field : order)
        targets << focusTarget(field);
    new screens::EnterNavigation(this, targets, true);
}

void EntryForm::watchExit(const QList<QWidget *> &fields)
{
    for (QWidget *field : fields) {
        m_watched << field;
        // The filter sits on the widget that actually takes the focus; eventFilter maps it back to
        // the bound field.
        focusTarget(field)->installEventFilter(this);
    }
}

void EntryForm::moveFocus(QWidget *field, bool later)
{
    const auto move = [this, field] {
        // Raised while setFocus runs, so the FocusOut of the field being left is not taken as the
        // operator leaving it.
        m_movingFocus = true;
        focusTarget(field)->setFocus(Qt::TabFocusReason);
        m_movingFocus = false;
    };
    if (later)
        QTimer::singleShot(0, field, move);
    else
        move();
}

void EntryForm::showProblem(const Problem &problem, bool later)
{
    if (!problem.text.isEmpty())
        messages().show(problem);
    // A verdict naming no field, or a name with no matching child, moves nothing.
    if (auto *field = problem.field.isEmpty() ? nullptr : findChild<QWidget *>(problem.field))
        moveFocus(field, later);
}

bool EntryForm::guarded(const std::function<void()> &step)
{
    // Only DbError is caught; anything else thrown by the step passes to the caller.
    try {
        step();
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    return true;
}

void EntryForm::printReceipt(reports::ReceiptKind kind, int number)
{
    reports::LaidOutReport receipt;
    if (!guarded([&] { receipt = reports::prepareReceipt(m_db, kind, number); }))
        return;
    reports::showPreview(receipt, m_context.DirAplic, this);
}

bool EntryForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && !m_movingFocus && isVisible()) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // The window losing activation, or a popup such as a combo's list opening, is not the
        // operator leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (QWidget *field : std::as_const(m_watched))
                if (focusTarget(field) == watched)
                    fieldLeft(field);
        }
    }
    // The event is never consumed here; it goes on to the field.
    return QDialog::eventFilter(watched, event);
}

} // namespace livrana::circulation
