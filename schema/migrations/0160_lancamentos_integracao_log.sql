/*
  Rows the receipt services need beyond the tables the modules read.

  YSTACERTO: MODULOINTEGRACAO (52 rental, 51 receivables of the financial
  module) and FINALIDADE (1 receipts, 2 payouts) of the posting that wrote
  the transaction.

  YSTACERTOLANC: the lines of a financial transaction: account, nature
  (D debit, C credit), amount, history and its complement with the macros
  already replaced.  The lines of one transaction balance (debits equal
  credits) and go with their transaction.  A line names the settlement
  (CODIGOTITULO, CODIGOTITULOBAIXA) or the cheque (CODIGOCHEQUE) it posts,
  so that reversing one settlement or one cheque of a transaction removes
  its lines only and the rest of the transaction stands.

  TITULOS.CODIGOTITULOORIGEM: a partial settlement splits the part paid
  into a title of its own, settled, and leaves the balance on the original
  title; the split title names the title it came from, so that reversing the
  settlement gives the amount back to it and removes the split title.

  LOGALTERACAO: the audit log of the editing modules: table, key of the
  row, user and time of each save.
*/

ALTER TABLE YSTACERTO ADD MODULOINTEGRACAO SMALLINT;
ALTER TABLE YSTACERTO ADD FINALIDADE SMALLINT;

CREATE TABLE YSTACERTOLANC (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOACERTO         INTEGER NOT NULL,
  SEQ                  INTEGER NOT NULL,
  CODIGOCONTA          INTEGER NOT NULL,
  NATUREZA             CHAR(1) NOT NULL,
  VALOR                NUMERIC(18,2) NOT NULL,
  CODIGOHIST           SMALLINT,
  COMPLEMENTO          VARCHAR(200),
  CODIGOTITULO         INTEGER,
  CODIGOTITULOBAIXA    INTEGER,
  CODIGOCHEQUE         INTEGER,
  CONSTRAINT PK_YSTACERTOLANC PRIMARY KEY (CODIGOESCRIT, CODIGOACERTO, SEQ),
  CONSTRAINT CK_YSTACERTOLANC_NAT CHECK (NATUREZA IN ('D', 'C')),
  CONSTRAINT CK_YSTACERTOLANC_VALOR CHECK (VALOR > 0),
  CONSTRAINT FK_YSTACERTOLANC_ACERTO FOREIGN KEY (CODIGOESCRIT, CODIGOACERTO)
    REFERENCES YSTACERTO (CODIGOESCRIT, CODIGOACERTO) ON DELETE CASCADE,
  CONSTRAINT FK_YSTACERTOLANC_CONTA FOREIGN KEY (CODIGOCONTA)
    REFERENCES YSTCONTA (CODIGOCONTA) ON DELETE NO ACTION
);

ALTER TABLE TITULOS ADD CODIGOTITULOORIGEM INTEGER;

CREATE SEQUENCE G_LOGALTERACAO;

CREATE TABLE LOGALTERACAO (
  CODIGOLOG            BIGINT NOT NULL,
  TABELA               VARCHAR(31) NOT NULL,
  CHAVE                VARCHAR(200),
  OPERACAO             CHAR(1) NOT NULL,
  CODIGOUSUARIO        SMALLINT,
  DATAHORA             TIMESTAMP NOT NULL,
  CONSTRAINT PK_LOGALTERACAO PRIMARY KEY (CODIGOLOG),
  CONSTRAINT CK_LOGALTERACAO_OPER CHECK (OPERACAO IN ('I', 'A', 'E'))
);

CREATE INDEX IX_LOGALTERACAO_TABELA ON LOGALTERACAO (TABELA, CHAVE);
