#pragma once

#include "registers/CodeTable.h"

#include <QObject>
#include <QSqlDatabase>
#include <QVariant>

class QComboBox;
class QCompleter;

namespace livrana::screens {

class NameListModel;

// Chooses a row of a code table by its name in an editable drop-down bound to
// the code column. What the operator types stays as typed; the names holding
// it anywhere (case and accents ignored on both sides: "cecilia" finds
// "Cecília Meireles") are offered in a list under the field, from which one
// is taken with the arrows and Enter or a click. The drop-down's arrow, F4 and
// Down open that list as well. The table's names are read the first time they
// are needed, not when the screen opens.
//
// The drop-down holds no other entry than the chosen row (shown name, code as
// its data), so the code the screen stores is always the one of the name
// shown. Leaving the field settles what it shows: a name of the table (case
// and accents ignored; the exact spelling first, then the lowest code) shows
// as stored and gives its code; any other text stays as typed with no code.
class NamePicker : public QObject
{
    Q_OBJECT

public:
    NamePicker(QComboBox *combo, QSqlDatabase db, const registers::CodeTableDescription &table);
    ~NamePicker() override;

    QComboBox *combo() const { return m_combo; }
    QCompleter *completer() const { return m_completer; }

    // Shows the row with this code; an empty field for none (0, null) or a
    // code no longer stored. Throws DbError.
    void showCode(const QVariant &code);
    // Settles what the field shows (as leaving it does): the code of the row
    // named so, or null.
    QVariant resolve();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void typed(const QString &text);
    void openList();
    bool ensureLoaded();
    void setEntry(const QString &text, const QVariant &code);

    QComboBox *m_combo;
    QSqlDatabase m_db;
    const registers::CodeTableDescription &m_table;
    NameListModel *m_model;
    QCompleter *m_completer;
    bool m_loaded = false;
};

} // namespace livrana::screens
