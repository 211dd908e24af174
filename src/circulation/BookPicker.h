#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace livrana::circulation {

// The entry screens that identify a book by its code or bar code. They differ
// only in what they show of its copies: the loan, return and renewal screens
// list them, the reservation screen appends their availability to the summary.
enum class PickerScreen { Loan, Return, Renewal, Reservation };

// Codes above this are bar codes; codes outside 0..kHighestTypedCode become 0.
inline constexpr qint64 kHighestBookCode = 999999;
inline constexpr qint64 kHighestTypedCode = 9999999999999;

// One physical copy as the copy list shows it.
struct CopyEntry
{
    int copy = 0; // COD_EXEMPLAR
    QString text; // "02 Ativo=(S) Locado"
    QString value; // "02": the copy number as the list stores it
    bool active = false; // ATIVO is "S"
    bool lent = false; // SEQ_LOCACAO above 0
    bool onShelf = false; // SEQ_LOCACAO is 0 (an empty link is neither lent nor on the shelf)

    // Whether this copy may be lent now.
    bool lendable() const { return active && onShelf; }
};

// What PesqLivro found for a typed code.
struct PickedBook
{
    bool found = false;
    qint64 code = 0; // COD_LIVRO after normalising and resolving a bar code
    QStringList summary; // the lines of the fixed-pitch box
    QVariant diasDevol; // the book's DIASDEVOL as stored (null when empty)
    QList<CopyEntry> copies; // loan, return and renewal screens
    int selected = -1; // index of the selected entry; -1 when none
    bool someCopyAvailable = false; // reservation screen: a copy without an open loan

    // The lending period in days: DIASDEVOL, 0 when it is empty.
    int lendingPeriod() const { return diasDevol.isNull() ? 0 : diasDevol.toInt(); }
    QString summaryText() const { return summary.join(u'\n'); }
    const CopyEntry *selectedCopy() const
    {
        return selected >= 0 && selected < copies.size() ? &copies.at(selected) : nullptr;
    }
    const CopyEntry *copy(int number) const;
};

// A typed code within 0..kHighestTypedCode; anything else is 0.
qint64 normalisedBookCode(qint64 typed);

// Finds the active book with the typed code, or with the typed number as its
// bar code when it is above kHighestBookCode, and reads its summary and its
// copies as `screen` shows them. `ownCopy` is the record's COD_EXEMPLAR on an
// existing loan, whose entry is then the selected one; without it (a new loan)
// the first copy that may be lent is selected, or the first entry when none
// may. A book that is not found gives `found` false, its code as resolved,
// and nothing else. Reads in one transaction; never writes. Throws DbError.
PickedBook PesqLivro(const QSqlDatabase &db, PickerScreen screen, qint64 typed,
    std::optional<int> ownCopy = std::nullopt);

// Which borrower fields the entry screens show for the record's TIPO_AF: a
// reader ("L") or, for any other value, an employee.
struct BorrowerFields
{
    bool reader = true;
    QString label; // "Cód.Leitor" or "Cód.Funcionário"
    QStringList shown; // component names
    QStringList hidden;
};
BorrowerFields MostraTipo(const QVariant &tipoAf);

} // namespace livrana::circulation
