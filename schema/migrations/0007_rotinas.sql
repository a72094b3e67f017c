/*
  Database routines:
    F_COLLATEBR   text without accents and in upper case, so that
                  F_COLLATEBR(column) LIKE F_COLLATEBR(pattern) compares
                  Portuguese text regardless of accents and case;
    IMOVEISVENDA  the property codes of a sale as one text ("12, 15");
    TAD_CONTRATO  removes a contract’s configuration row with the contract.
*/

SET TERM ^ ;

CREATE FUNCTION F_COLLATEBR (TEXTO VARCHAR(1000))
RETURNS VARCHAR(1000)
DETERMINISTIC
AS
  DECLARE VARIABLE R VARCHAR(1000);
BEGIN
  IF (TEXTO IS NULL) THEN
    RETURN NULL;
  R = UPPER(TEXTO);
  R = REPLACE(R, 'Á', 'A'); R = REPLACE(R, 'À', 'A'); R = REPLACE(R, 'Â', 'A');
  R = REPLACE(R, 'Ã', 'A'); R = REPLACE(R, 'Ä', 'A');
  R = REPLACE(R, 'á', 'A'); R = REPLACE(R, 'à', 'A'); R = REPLACE(R, 'â', 'A');
  R = REPLACE(R, 'ã', 'A'); R = REPLACE(R, 'ä', 'A');
  R = REPLACE(R, 'É', 'E'); R = REPLACE(R, 'È', 'E'); R = REPLACE(R, 'Ê', 'E'); R = REPLACE(R, 'Ë', 'E');
  R = REPLACE(R, 'é', 'E'); R = REPLACE(R, 'è', 'E'); R = REPLACE(R, 'ê', 'E'); R = REPLACE(R, 'ë', 'E');
  R = REPLACE(R, 'Í', 'I'); R = REPLACE(R, 'Ì', 'I'); R = REPLACE(R, 'Î', 'I'); R = REPLACE(R, 'Ï', 'I');
  R = REPLACE(R, 'í', 'I'); R = REPLACE(R, 'ì', 'I'); R = REPLACE(R, 'î', 'I'); R = REPLACE(R, 'ï', 'I');
  R = REPLACE(R, 'Ó', 'O'); R = REPLACE(R, 'Ò', 'O'); R = REPLACE(R, 'Ô', 'O');
  R = REPLACE(R, 'Õ', 'O'); R = REPLACE(R, 'Ö', 'O');
  R = REPLACE(R, 'ó', 'O'); R = REPLACE(R, 'ò', 'O'); R = REPLACE(R, 'ô', 'O');
  R = REPLACE(R, 'õ', 'O'); R = REPLACE(R, 'ö', 'O');
  R = REPLACE(R, 'Ú', 'U'); R = REPLACE(R, 'Ù', 'U'); R = REPLACE(R, 'Û', 'U'); R = REPLACE(R, 'Ü', 'U');
  R = REPLACE(R, 'ú', 'U'); R = REPLACE(R, 'ù', 'U'); R = REPLACE(R, 'û', 'U'); R = REPLACE(R, 'ü', 'U');
  R = REPLACE(R, 'Ç', 'C'); R = REPLACE(R, 'ç', 'C');
  R = REPLACE(R, 'Ñ', 'N'); R = REPLACE(R, 'ñ', 'N');
  R = REPLACE(R, 'ª', 'A'); R = REPLACE(R, 'º', 'O');
  RETURN R;
END^

CREATE FUNCTION IMOVEISVENDA (PCODIGOESCRIT INTEGER, PCODIGOVENDA INTEGER)
RETURNS VARCHAR(200)
AS
  DECLARE VARIABLE CODIGO INTEGER;
  DECLARE VARIABLE R VARCHAR(2000) = '';
BEGIN
  FOR SELECT VI.CODIGOIMOVEL
        FROM VENDAIMOVEL VI
       WHERE VI.CODIGOESCRIT = :PCODIGOESCRIT
         AND VI.CODIGOVENDA = :PCODIGOVENDA
       ORDER BY VI.CODIGOIMOVEL
        INTO :CODIGO
  DO
  BEGIN
    IF (R <> '') THEN
      R = R || ', ';
    R = R || CODIGO;
  END
  -- A sale with very many properties is cut at the last whole code.
  IF (CHAR_LENGTH(R) > 200) THEN
  BEGIN
    R = LEFT(R, 200);
    R = LEFT(R, CHAR_LENGTH(R) - POSITION(',' IN REVERSE(R)));
  END
  RETURN NULLIF(R, '');
END^

-- A contract’s configuration row leaves with the contract.
CREATE TRIGGER TAD_CONTRATO FOR CONTRATO
ACTIVE AFTER DELETE POSITION 0
AS
BEGIN
  DELETE FROM CONTRATOCONFIGURACAO
   WHERE CODIGOESCRIT = OLD.CODIGOESCRIT
     AND CODIGOCONTRATO = OLD.CODIGOCONTRATO;
END^

SET TERM ; ^
