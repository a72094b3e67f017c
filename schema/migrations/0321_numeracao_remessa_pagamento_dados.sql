/*
  The counter row of the payment remittance numbers (script 0320), started at the
  highest remittance stored: numbers written before are never handed out again.
*/

INSERT INTO NUMERACAOREMESSAPAG (CHAVE, ULTIMAREMESSA) SELECT 1, COALESCE(MAX(CODIGOREMESSA), 0) FROM REMESSA;
