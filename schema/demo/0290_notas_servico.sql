-- Company 1 issues service invoices with ISS at 5,00 %; company 2 does not.
UPDATE EMPRESACONFIGURACAO SET EMITENOTASERVICO = '1', ALIQUOTAISS = 5.00 WHERE CODIGOESCRIT = 1;
