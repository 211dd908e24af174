/*
 * Binds an editable QComboBox to a code table, so the operator picks a row by name while the combo
 * holds its code. NameListModel keeps every row read by ensureLoaded, with a folded copy of each
 * name. Typing filters it by substring and opens a QCompleter popup over it. The event filter
 * turns the arrow, F4 and Down into opening that popup, and it consumes keys and wheel that would
 * step the combo. Leaving the field calls resolve(), and resolve() and showCode() both end in
 * setEntry, which leaves the combo holding at most the chosen row.
 */
#include "NamePicker.h"

#include "db/DbError.h"
#include "db/Transaction.h"
#include "db/lists/TextMatch.h"
#include "screens/MessageService.h"

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>

#include <vector>

using namespace Qt::StringLiterals;

namespace livrana::screens {

// The names of a code table, kept once read, and those of them holding the
// folded filter text.
class NameListModel : public QAbstractListModel
{
public:
    // The folded name is computed once at load, so filtering does not fold every name on each
    // keystroke.
    struct Row
    {
        QString name;
        qint64 code = 0;
        QString folded;
    };

    using QAbstractListModel::QAbstractListModel;

    // The reset empties m_shown, so rowCount() is 0 until setFilter runs. typed() and openList()
    // always call it after loading.
    void setRows(const QList<registers::CodeRow> &rows)
    {
        std::vector<Row> kept;
        kept.reserve(std::size_t(rows.size()));
        for (const registers::CodeRow &row : rows)
            kept.push_back({row.name, row.code.toLongLong(), lists::foldAccents(row.name)});
        beginResetModel();
        m_rows = std::move(kept);
        m_shown.clear();
        m_filter.clear();
        endResetModel();
    }

    // Shows the rows whose folded name holds `folded` (all for an empty one).
    void setFilter(const QString &folded)
    {
        std::vector<int> shown;
        shown.reserve(m_rows.size());
        for (int i = 0; i < int(m_rows.size()); ++i) {
            // The caller must pass folded text. With three rows and only the second matching,
            // m_shown is {1}, and model row 0 shows m_rows[1].
            if (folded.isEmpty() || m_rows[std::size_t(i)].folded.contains(folded))
                shown.push_back(i);
        }
        beginResetModel();
        m_filter = folded;
        m_shown = std::move(shown);
        endResetModel();
    }

    // The row named `name`: spelled exactly so, else alike with case and
    // accents ignored; the lowest code among equals.
    const Row *find(const QString &name) const
    {
        const QString folded = lists::foldAccents(name);
        const Row *exact = nullptr;
        const Row *alike = nullptr;
        for (const Row &row : m_rows) {
            // Exact compares the trimmed stored name with the given name, and alike compares the
            // folded forms. With "Ana" (code 7) and "ana" (code 3), a search for "Ana" gives 7
            // because exact wins over alike, even against a lower code.
            if (row.name.trimmed() == name && (!exact || row.code < exact->code))
                exact = &row;
            else if (row.folded.trimmed() == folded && (!alike || row.code < alike->code))
                alike = &row;
        }
        return exact ? exact : alike;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // The list is flat, so no index has children.
        return parent.isValid() ? 0 : int(m_shown.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(m_shown.size()))
            return {};
        // Model rows index m_shown, and m_shown indexes m_rows.
        const Row &row = m_rows[std::size_t(m_shown[std::size_t(index.row())])];
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return row.name;
        // The code comes back as a string, the same form setEntry stores as item data.
        if (role == Qt::UserRole)
            return QString::number(row.code);
        return {};
    }

private:
    std::vector<Row> m_rows;
    std::vector<int> m_shown;
    QString m_filter;
};

NamePicker::NamePicker(
    QComboBox *combo, QSqlDatabase db, const registers::CodeTableDescription &table)
    : QObject(combo)
    , m_combo(combo)
    , m_db(std::move(db))
    , m_table(table)
    , m_model(new NameListModel(this))
    , m_completer(new QCompleter(m_model, this))
{
    m_combo->setEditable(true);
    // NoInsert keeps Enter from adding typed text as an item, so only setEntry changes the items.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->setMinimumContentsLength(40);
    // The list under the field shows every name it was filtered to; the
    // drop-down's own completion, which would fill in and select the rest of
    // a name from its start, is replaced.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setMaxVisibleItems(12);
    m_combo->lineEdit()->setCompleter(m_completer);
    if (auto *list = qobject_cast<QListView *>(m_completer->popup()))
        list->setUniformItemSizes(true); // thousands of names lay out at once
    // textEdited fires only for the operator's edits, so setEditText in setEntry neither refilters
    // nor opens the popup.
    connect(m_combo->lineEdit(), &QLineEdit::textEdited, this, &NamePicker::typed);
    m_combo->installEventFilter(this);
    // The field starts empty and without a code.
    setEntry(QString(), QVariant());
}

NamePicker::~NamePicker() = default;

bool NamePicker::ensureLoaded()
{
    // A failed load shows the error and leaves m_loaded false, so the next need tries again.
    if (m_loaded)
        return true;
    try {
        m_model->setRows(registers::loadCodeTable(m_db, m_table, QString(), true));
    } catch (const db::DbError &e) {
        messages().error(e.message());
        return false;
    }
    m_loaded = true;
    return true;
}

void NamePicker::typed(const QString &text)
{
    if (!ensureLoaded())
        return;
    m_model->setFilter(lists::foldAccents(text.trimmed()));
    // Blank text hides the popup instead of offering every name.
    if (text.trimmed().isEmpty())
        m_completer->popup()->hide();
    else
        m_completer->complete();
}

void NamePicker::openList()
{
    if (!ensureLoaded())
        return;
    m_combo->setFocus();
    const QString text = m_combo->currentText().trimmed();
    // When the text is still the held row's name, the popup offers every name. Otherwise it offers
    // those holding the typed text.
    const bool chosen
        = m_combo->currentIndex() >= 0 && m_combo->itemText(m_combo->currentIndex()) == text;
    m_model->setFilter(chosen ? QString() : lists::foldAccents(text));
    m_completer->setCompletionPrefix(m_combo->currentText());
    m_completer->complete();
}

bool NamePicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_combo)
        return false;
    switch (event->type()) {
    case QEvent::FocusOut:
        // Opening the list under the field takes the focus for a moment.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            resolve();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The arrow (the field itself gets the line's clicks).
        openList();
        // Consuming the press keeps the combo's own popup, which holds at most the chosen row,
        // from opening.
        return true;
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool alt = key->modifiers() & Qt::AltModifier;
        if (key->key() == Qt::Key_F4 || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown
            || (alt && key->key() == Qt::Key_Up)) {
            openList();
            return true;
        }
        // Up, PageUp and the wheel are consumed so they cannot step the combo's current entry.
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp)
            return true;
        break;
    }
    case QEvent::Wheel:
        return true;
    default:
        break;
    }
    return false;
}

void NamePicker::showCode(const QVariant &code)
{
    // Null or non-positive codes clear the field without touching the database.
    if (code.isNull() || code.toLongLong() <= 0) {
        setEntry(QString(), QVariant());
        return;
    }
    db::Transaction transaction(m_db);
    const std::optional<QString> name = registers::nameOfCode(m_db, m_table, code);
    transaction.commit();
    if (name)
        setEntry(*name, code.toLongLong());
    else
        setEntry(QString(), QVariant());
}

QVariant NamePicker::resolve()
{
    const QString text = m_combo->currentText();
    // Text still equal to the held row's name keeps its code without loading the table.
    if (m_combo->currentIndex() >= 0 && m_combo->itemText(m_combo->currentIndex()) == text)
        return m_combo->currentData().toLongLong();
    const QString wanted = text.trimmed();
    // Blank text, or a table that could not be read, keeps the text with no code.
    if (wanted.isEmpty() || !ensureLoaded()) {
        setEntry(text, QVariant());
        return {};
    }
    if (const NameListModel::Row *row = m_model->find(wanted)) {
        setEntry(row->name, row->code);
        return row->code;
    }
    setEntry(text, QVariant());
    return {};
}

// The drop-down holds the chosen row alone, or nothing with the text as it is.
void NamePicker::setEntry(const QString &text, const QVariant &code)
{
    if (m_combo->count() > 0)
        m_combo->clear();
    if (code.isValid()) {
        m_combo->addItem(text, QString::number(code.toLongLong()));
        m_combo->setCurrentIndex(0);
    } else {
        // Index -1 with free text makes resolve()'s held-row test fail, so the text is looked up
        // again next time.
        m_combo->setCurrentIndex(-1);
        m_combo->setEditText(text);
    }
}

} // namespace livrana::screens
