/*
  The secondary receipt of isolated expenses.

  RECIBO.RECIBOISOLADO: '1' for the receipt that charges the variable entries marked
  GERARRECIBOISOLADO of its property and month, apart from the month's main receipt; '0'
  (or empty, for rows written before) for every other receipt.  A property has at most one
  main and one isolated-expenses receipt per month and amendment.
*/

ALTER TABLE RECIBO ADD RECIBOISOLADO D_SIMNAO DEFAULT '0';
