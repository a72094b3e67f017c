/*
  What the posting gates need to know about accounts.

  YSTCONTA.CODIGOESCRIT: the company whose chart of accounts holds the
  account.  NULL for an account of the chart shared by every company (the
  offices that keep one chart for all their companies): such an account
  belongs to every company's chart.

  PESSOACONTABANC.ATIVO: '0' for a bank account closed for movements (no
  cheque, remittance or posting may use it any more); '1' or NULL active.
*/

ALTER TABLE YSTCONTA ADD CODIGOESCRIT INTEGER;
ALTER TABLE YSTCONTA ADD CONSTRAINT FK_YSTCONTA_ESCRITORIO
  FOREIGN KEY (CODIGOESCRIT) REFERENCES ESCRITORIO (CODIGOESCRIT) ON DELETE NO ACTION;

ALTER TABLE PESSOACONTABANC ADD ATIVO D_SIMNAO DEFAULT '1';
