#pragma once

#include "EntryForm.h"
#include "circulation/ReservationDesk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <optional>

namespace livrana::circulation {

// "Reserva de Livros": one reservation. A new one takes the book's code or
// bar code (the book may be lent; a free copy is pointed out), the reader or
// the employee who waits for it, then "&Confirma"; an existing one can be
// finished or cancelled by hand. Each confirmed reservation shows its
// receipt and closes the screen. The rules are those of ReservationDesk; the
// screen shows their verdicts.
class TFCadReserva1 : public EntryForm
{
    Q_OBJECT

public:
    explicit TFCadReserva1(const access::SessionContext &context, QWidget *parent = nullptr);

    // A new reservation, or the stored reservation `codReserva`; false when
    // that one is gone.
    bool open(bool novo, qint64 codReserva = 0);

    void GCodLivroExit();
    void GTipoExit();
    void GLeitorExit();
    void GFuncExit();
    void BLivrClick();
    void BLeitorClick();
    void BFuncClick();
    void BConfClick();

    const ReservationDesk &desk() const { return m_desk; }

    QLineEdit *GCod = nullptr; // "Sequencia"
    screens::DateField *GDta = nullptr;
    QLineEdit *GCodLivro = nullptr;
    QToolButton *BLivr = nullptr;
    QComboBox *GTipo = nullptr;
    QLabel *LLeitor = nullptr; // "Cód.Leitor" or "Cód.Funcionário"
    QLineEdit *GLeitor = nullptr;
    QToolButton *BLeitor = nullptr;
    QLineEdit *GFunc = nullptr;
    QToolButton *BFunc = nullptr;
    QComboBox *GDevolv = nullptr; // the situation
    QPushButton *BConf = nullptr;
    QPlainTextEdit *GLivro = nullptr;
    QLineEdit *GNome = nullptr;

protected:
    void fieldLeft(QWidget *field) override;

private:
    void layOut();
    void Carrega();
    void MostraTipo();
    // The code field of the holder kind chosen.
    QLineEdit *holderField() const;
    void holderChosen(bool reader, int code);
    void holderExit(QLineEdit *field, std::optional<Problem> (ReservationDesk::*check)());

    ReservationDesk m_desk;
};

} // namespace livrana::circulation
