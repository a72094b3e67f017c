/*
  Which companies issue service invoices, and at which ISS rate.

  EMPRESACONFIGURACAO.EMITENOTASERVICO: '1' when the company issues service
  invoices (the invoice screen and processes open only then); '0' by default.
  EMPRESACONFIGURACAO.ALIQUOTAISS: the ISS rate in percent, two places, charged
  on the gross of each invoice; empty: no ISS.
*/

ALTER TABLE EMPRESACONFIGURACAO ADD EMITENOTASERVICO D_SIMNAO DEFAULT '0' NOT NULL;
ALTER TABLE EMPRESACONFIGURACAO ADD ALIQUOTAISS NUMERIC(18,2);
