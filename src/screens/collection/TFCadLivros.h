#pragma once

#include "access/SessionContext.h"
#include "screens/ListScreen.h"

#include <QSqlDatabase>

class QComboBox;
class QWidget;

namespace livrana::collection {

// The catalogue's list and lookup screens: search, filters (the author and
// class lists read when the screen is made), grid, colours and deletion.
screens::ListScreenDescription catalogueListDescription(
    const QSqlDatabase &db, const QString &objectName, bool lookup);

// "Consulta de Acervo de Livros": the catalogue list. "&Novo" opens the title
// record for a new title, a double click the current title, and a double
// click on the search panel runs the catalogue repair.
class TFCadLivros : public screens::ListScreen
{
    Q_OBJECT

public:
    explicit TFCadLivros(
        QSqlDatabase db, const QString &aspas = QString(), QWidget *parent = nullptr);

    // The catalogue repair with its progress window; ends with
    // "Fim de verificação!!!". The list is not re-read.
    void Panel1DblClick();

    QWidget *Panel1 = nullptr;
    QComboBox *GAti = nullptr;
    QComboBox *GAutor = nullptr;
    QComboBox *GClass = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openEditor(bool novo);

    QString m_aspas;
};

// Opens the catalogue list from the main window; `aspas` is the text removed
// from typed titles (PARAMETROS.ASPAS_SIMPLES).
void openCatalogue(const access::SessionContext &context, QWidget *parent);

} // namespace livrana::collection
