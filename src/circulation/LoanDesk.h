#pragma once

#include "BookPicker.h"
#include "db/Problem.h"
#include "db/RecordWriter.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

namespace livrana::circulation {

inline const QString kLoanEditCaption = QStringLiteral("Cadastro de Empréstimos (Locações)");
inline const QString kCopyRefused = QStringLiteral("Este exemplar está inativo e ou Emprestado.");
inline const QString kReaderNotFound = QStringLiteral("Leitor não encontrado!!!");
inline const QString kEmployeeNotFound = QStringLiteral("Funcionário não encontrado!!!");
inline const QString kBorrowerNameMissing = QStringLiteral("Nome não informado !!!");
inline const QString kBookMissing = QStringLiteral("Código do Livro não informado !!!");
inline const QString kCopyMissing = QStringLiteral("Código do Exemplar do Livro não informado !!!");
inline const QString kBorrowerMissing = QStringLiteral("Leitor não informado !!!");
inline const QString kPrintLoanReceipt = QStringLiteral("Imprime recibo de Empréstimo?");
inline const QString kCopyLinksRepaired = QStringLiteral("Fim de verificação!!!");
inline const QString kViewOnly = QStringLiteral("Atenção: Somente é permitida a visualização.");

// The name of an active reader (or employee) with that code, in the caller's
// transaction: invalid when there is none, empty when the row has no name.
// Throws DbError.
QVariant activeBorrowerName(const QSqlDatabase &db, bool reader, const QVariant &code);

// A borrower's name needs more than this many characters besides blanks at
// its ends.
inline constexpr int kLongestRefusedName = 6;

// The rules of the loan entry: the loan being entered (a new one, or an
// existing one only viewed), the book picked for it, the checks of its fields
// in their order, the reservation the book has, and the confirmation that
// stores the loan, fulfils the borrower's reservation and links the copy in
// one transaction. A check that fails returns its problem; a problem without
// text keeps the cursor in its field without a message. DbError carries the
// server's message.
class LoanDesk
{
public:
    explicit LoanDesk(QSqlDatabase db);

    db::RecordWriter &record() { return m_loan; }
    const db::RecordWriter &record() const { return m_loan; }
    bool isNew() const { return m_loan.isNew(); }
    const PickedBook &book() const { return m_book; }
    int lendingPeriod() const { return m_lendingPeriod; }
    // The loan number the receipt prints: the loaded loan's, or the one just
    // confirmed; 0 for a new loan not yet stored.
    int loanNumber() const;

    // Opening the screen: moves the loan sequence past the highest stored
    // loan number. Throws DbError.
    void alignSequence();
    // A blank loan dated `today`, recorded by `userCode`: a reader's loan of
    // copy 1, taken out and due today, open, with an empty remark.
    void Novo(const QDate &today, int userCode);
    // An existing loan to view; false when it is not stored.
    bool open(int sequencia);

    // Leaving the book field: picks the book (false when no active book has
    // the code) and, for a new loan, sets the due date from its lending period
    // and preselects a copy. A new loan of a book with an open reservation
    // asks whether its holder, the oldest, borrows it; answerReservation()
    // takes the answer.
    struct BookExit
    {
        bool found = false;
        std::optional<Question> reservation;
    };
    BookExit bookExit(qint64 typed);
    // A book chosen in the lookup: picked without asking about reservations.
    bool bookChosen(qint64 code);
    // Yes makes the reservation's holder the borrower.
    void answerReservation(bool yes);

    // Chooses a copy of the list by its number.
    void chooseCopy(int copy);
    // Leaving the copy list (and on confirm): the chosen copy must be active
    // and on the shelf. A viewed loan is not checked.
    std::optional<Problem> copyExit() const;

    // Leaving the reader or employee code: the active borrower's name, or the
    // refusal. A code of 0 or less keeps the cursor there silently.
    std::optional<Problem> readerExit();
    std::optional<Problem> employeeExit();
    // Which borrower fields the screen shows.
    BorrowerFields MostraTipo() const;

    // Leaving the withdrawal date: a new loan is due the lending period later.
    void withdrawalDateExit();

    // Confirms a new loan: the checks in their order, then the loan, the
    // borrower's oldest open reservation of the book and the copy link in one
    // transaction. A copy lent or made inactive meanwhile refuses the loan and
    // nothing is stored. On success `receipt` asks whether to print it.
    struct Confirmation
    {
        std::optional<Problem> problem;
        int loanNumber = 0;
        std::optional<Question> receipt;
    };
    Confirmation confirm();

    // Rewrites the link of every copy that an open loan holds (the latest
    // open loan of the copy when there are several), in one transaction, and
    // returns the notice of its end. Copies without an open loan keep what
    // they hold. Throws DbError.
    static Problem repairCopyLinks(const QSqlDatabase &db);

private:
    void pick(qint64 typed);
    std::optional<Problem> borrowerExit(bool reader);

    QSqlDatabase m_db;
    db::RecordWriter m_loan;
    PickedBook m_book;
    int m_lendingPeriod = 0;

    struct Reservation
    {
        QString tipoAf;
        QVariant reader;
        QVariant employee;
        QString name;
    };
    std::optional<Reservation> m_reservation;
};

} // namespace livrana::circulation
