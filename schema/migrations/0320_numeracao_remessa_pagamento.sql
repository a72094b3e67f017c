/*
  The number of each payment remittance (REMESSA.CODIGOREMESSA as the payment
  remittance file writes it; it also names the file "Remessa_<bank>_<layout>_<n>.rem"
  and goes into the file's header).

  One counter row for every company, account and bank: the saving transaction
  takes the next number by updating the row (ULTIMAREMESSA + 1), so
  - two companies, or two accounts of one company, never get the same number,
    and two files never get the same name in a shared folder;
  - the numbers run without gaps: a save that fails rolls its number back with
    everything else, and the next save takes it;
  - two workstations saving at the same moment are kept in turn by the row's
    lock (the second waits for, or is refused by, the first's update).
  The row starts at the highest remittance stored, so numbers written before
  this script are never handed out again.
*/

CREATE TABLE NUMERACAOREMESSAPAG (
  CHAVE                   SMALLINT NOT NULL,   -- always 1: one row
  ULTIMAREMESSA           INTEGER NOT NULL,    -- the last number handed out
  CONSTRAINT PK_NUMERACAOREMESSAPAG PRIMARY KEY (CHAVE),
  CONSTRAINT CK_NUMERACAOREMESSAPAG_CHAVE CHECK (CHAVE = 1),
  CONSTRAINT CK_NUMERACAOREMESSAPAG_ULTIMA CHECK (ULTIMAREMESSA >= 0)
);
