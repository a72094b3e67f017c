/*
  One month is charged once: the guard of receipt generation.

  GERACAORECIBO holds one row per company, property, competence, contract and amendment
  (CODIGOCONTRATO and CODIGOCONTRATOLOCACAO 0 for a property without contract in force),
  and kind of receipt (RECIBOISOLADO '1' for the isolated-expenses receipt, whose row
  carries contract and amendment 0: a property has one such receipt a month whatever the
  amendment).  A generation save writes the row of every receipt it saves (UPDATE OR
  INSERT) before it checks whether the month is already charged.  The row stays locked
  until the save ends, so two workstations generating the same month at once are put one
  after the other: the second waits for the first and, when the first commits, is refused
  with the generation's message; when the first rolls back, it goes on.  The rows only
  guard the saves: whether a month is charged is read from RECIBO, so a receipt removed
  later can be generated again.  DATAHORA is the time of the last generation of the row.
*/

CREATE TABLE GERACAORECIBO (
  CODIGOESCRIT            INTEGER NOT NULL,
  CODIGOIMOVEL            INTEGER NOT NULL,
  DTREFERENCIA            DATE NOT NULL,
  CODIGOCONTRATO          INTEGER NOT NULL,
  CODIGOCONTRATOLOCACAO   INTEGER NOT NULL,
  RECIBOISOLADO           CHAR(1) NOT NULL,
  DATAHORA                TIMESTAMP NOT NULL,
  CONSTRAINT PK_GERACAORECIBO PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL, DTREFERENCIA, CODIGOCONTRATO, CODIGOCONTRATOLOCACAO,
                                           RECIBOISOLADO),
  CONSTRAINT CK_GERACAORECIBO_ISOLADO CHECK (RECIBOISOLADO IN ('0', '1'))
);
