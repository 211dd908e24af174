#pragma once

#include "db/lists/ListQuery.h"
#include "db/lists/PagedQueryModel.h"
#include "db/lists/SearchIndex.h"

#include <QDialog>
#include <QHash>
#include <QSize>
#include <QSqlDatabase>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace livrana::screens {

using lists::ColourRule;
using lists::DeleteOutcome;
using lists::DeleteRule;
using lists::GridColumn;
using lists::ListChoices;
using lists::ListQueryDescription;
using lists::ListStatements;
using lists::PagedQueryModel;
using lists::SearchIndex;

class Navigator;

// What a concrete list (or lookup) screen is: mostly a description.
struct ListScreenDescription
{
    QString objectName;
    QString caption;
    QSize size {900, 560};
    ListQueryDescription query;
    QList<GridColumn> columns;
    QString keyField;
    ColourRule colours;
    std::optional<DeleteRule> deletion; // no delete button without it
    QString newCaption = QStringLiteral("&Novo");
};

// The list screen: a search field re-running count and list on every
// keystroke, filters, orders, a counter, a navigator and a read-only grid.
// In lookup mode there is no new or print button, and a double click on a
// row returns its key in VCODIGO.
class ListScreen : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { List, Lookup };

    ListScreen(
        QSqlDatabase db, ListScreenDescription description, Mode mode, QWidget *parent = nullptr);

    // How the list opens its edit screen (new: true for "&Novo").
    void setEditor(std::function<void(bool novo)> open);
    // How the list prints (the print button shows only with a printer).
    void setPrinter(std::function<void()> print);

    // The search: count and list with the current text, filters and order.
    void BBuscaClick();
    // Chooses the order entry with this text and searches again.
    void showOrder(const QString &entry);
    // The typed text and the entries chosen in the filters and the order.
    ListChoices choices() const;
    void refresh();
    void deleteCurrent();

    QSqlRecord currentRecord() const;
    QVariant currentKey() const;
    QComboBox *filter(const QString &name) const { return m_filters.value(name); }
    PagedQueryModel *model() const { return m_model; }
    const ListScreenDescription &description() const { return m_description; }
    QSqlDatabase database() const { return m_db; }

    bool Novo = false;
    int VCODIGO = 0;

    QLineEdit *GDes = nullptr;
    QPushButton *BBusca = nullptr;
    QComboBox *GOrd = nullptr;
    QLineEdit *GQtd = nullptr;
    QPushButton *BNovo = nullptr;
    QPushButton *BImpr = nullptr;
    Navigator *DBNavigator1 = nullptr;
    QTableView *DBGrid1 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void DBGrid1DblClick(const QModelIndex &index);
    void BNovoClick();
    void BImprClick();
    void navigate(int which);
    QComboBox *addChoice(QWidget *panel, const QString &name, const QString &label,
        const QStringList &entries, int initial);
    // Count and rows of the current text, filters and order. Throws DbError.
    void search();

    QSqlDatabase m_db;
    ListScreenDescription m_description;
    Mode m_mode;
    PagedQueryModel *m_model;
    QHash<QString, QComboBox *> m_filters;
    std::function<void(bool)> m_editor;
    std::function<void()> m_printer;
    std::shared_ptr<SearchIndex> m_index; // lists searched in memory
    bool m_shown = false;
};

// The delete check of a list: refuses a row in use, asks, and deletes in one
// transaction, telling the operator through the message service.
DeleteOutcome deleteWithCheck(const QSqlDatabase &db, const DeleteRule &rule, const QVariant &key);

} // namespace livrana::screens
