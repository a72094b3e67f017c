/*
  A settlement's financial transactions, found by the settlement.

  Every posting asks, for each settlement it takes, whether the settlement is
  in a transaction of that side already (YSTACERTOCXTT by title and
  settlement), and every reversal looks the transactions of its settlements
  up the same way.  The primary key starts with the transaction, so without
  this index each question read every link of the company: a posting grew
  with all the postings before it.
*/
CREATE INDEX IX_YSTACERTOCXTT_BAIXA ON YSTACERTOCXTT (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA);
