/*
  Demo office, part 4: the owners' ledger account. Every owner of the demo posts its
  payouts against "Repasses a Proprietários" (2101) of the chart shared by the companies.
*/

UPDATE PESSOAGRUPO SET CODIGOCONTA = 2101 WHERE TIPOGRUPOPESSOA = 1 AND CODIGOCONTA IS NULL;
