/*
  Which payout marked which owner title settlement.

  A payout (a cheque, a cash batch or a payment-remittance item) writes its
  marker into PAGADORTITULO of each TITULOSBAIXA row it pays (1 cash, 2 cheque,
  3 payment remittance) and one row here per settlement, naming itself. The key
  is the settlement, so a settlement is paid out by one payout at most. A
  cheque or cash cancellation, a remittance cancellation or a rejected payment
  clears PAGADORTITULO only on the settlements linked to that payout and then
  deletes its links; settlements paid out by another payout of the same title
  keep their marker. A linked settlement cannot be deleted (a settlement
  reversal must first have its payout cancelled).

  CODIGOREPASSE: CODIGOCHEQUE of YSTCHEQUE (cheque), SEQ of TITULOSCARTEIRA
  (cash) or CODIGOREMESSA of REMESSA (remittance, with CODIGOCONTABANC and the
  item SEQREMESSADETALHE).

  EMPRESACONFIGURACAO.CODIGOEVENTOIRRF: the event that carries IRRF withheld
  from an owner (owner side, deducted) and by the tenant (tenant side, deducted).
*/

CREATE TABLE TITULOSBAIXAREPASSE (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOTITULO         INTEGER NOT NULL,
  CODIGOTITULOBAIXA    INTEGER NOT NULL,
  TIPOREPASSE          SMALLINT NOT NULL,
  CODIGOREPASSE        INTEGER NOT NULL,
  CODIGOCONTABANC      INTEGER,
  SEQREMESSADETALHE    INTEGER,
  DTREPASSE            DATE,
  CONSTRAINT PK_TITULOSBAIXAREPASSE PRIMARY KEY (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA),
  CONSTRAINT CK_TITBXREP_TIPO CHECK (TIPOREPASSE IN (1, 2, 3)),
  CONSTRAINT FK_TITBXREP_BAIXA FOREIGN KEY (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA)
    REFERENCES TITULOSBAIXA (CODIGOESCRIT, CODIGOTITULO, CODIGOTITULOBAIXA) ON DELETE NO ACTION
);

CREATE INDEX IX_TITBXREP_REPASSE ON TITULOSBAIXAREPASSE (CODIGOESCRIT, TIPOREPASSE, CODIGOREPASSE);

ALTER TABLE EMPRESACONFIGURACAO ADD CODIGOEVENTOIRRF INTEGER;

ALTER TABLE EMPRESACONFIGURACAO ADD CONSTRAINT FK_EMPRESACFG_EVENTOIRRF
  FOREIGN KEY (CODIGOEVENTOIRRF) REFERENCES EVENTO (CODIGOEVENTO) ON DELETE NO ACTION;
