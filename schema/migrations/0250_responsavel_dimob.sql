-- The CPF of the person responsible before the federal revenue for a company's DIMOB
-- (record R01 of the declaration). Digits only; one per company.
ALTER TABLE EMPRESACONFIGURACAO ADD CPFRESPONSAVELDIMOB VARCHAR(14);
