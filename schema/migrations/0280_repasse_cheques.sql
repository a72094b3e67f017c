/*
  Owner payouts by cheque made of several cheques.

  One payout may be paid by several cheques over the same titles: the pieces of an
  amount above the break value, and the cheques of an owner whose payout is split
  over bank accounts that share a title. The settlements of the payout's titles are
  marked once (TITULOSBAIXAREPASSE.CODIGOREPASSE names the payout's first cheque);
  CODIGOCHEQUEREPASSE of every cheque of the payout names that first cheque (its own
  code on the first one). A cheque keyed in the register, or written before this
  column, has it empty and is a payout of its own. Cancelling any cheque of a payout
  cancels every cheque of it.

  G_LOTECHEQUE numbers the payout batches of LOTECHEQUE (CODIGOLOTE), which grow across
  companies; it starts above the batches already stored.
*/

ALTER TABLE YSTCHEQUE ADD CODIGOCHEQUEREPASSE INTEGER;

CREATE INDEX IX_YSTCHEQUE_REPASSE ON YSTCHEQUE (CODIGOESCRIT, CODIGOCHEQUEREPASSE);

CREATE SEQUENCE G_LOTECHEQUE;

SET TERM ^ ;

EXECUTE BLOCK AS
  DECLARE VARIABLE M INTEGER;
  DECLARE VARIABLE V BIGINT;
BEGIN
  SELECT COALESCE(MAX(CODIGOLOTE), 0) FROM LOTECHEQUE INTO :M;
  IF (M > 0) THEN V = GEN_ID(G_LOTECHEQUE, M);
END^

SET TERM ; ^
