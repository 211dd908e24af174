/*
  The loan lists (loan register, returns, renewals) open on the open loans of
  the last year: with this index the period and "Devolv." reach only the loans
  they let through (a bitmap of the open loans in the period), instead of
  every loan of the period through IX_LOCACOES_DATA.
*/

CREATE INDEX IX_LOCACOES_DEVOLVIDO_DATA ON BIBL_LOCACOES (DEVOLVIDO, DATA);
