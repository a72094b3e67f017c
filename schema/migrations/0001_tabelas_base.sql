/*
  Shared tables of the real-estate base module: companies, persons with their
  addresses, contacts, groups and bank accounts, banks and agencies, the
  address register, properties with their owners, values and documents,
  developments, property types, events, the company configuration, the
  one-row system options, readjustment indexes and users.

  The rental system reads most of these and writes a few named columns; the
  sibling modules own them.  Only the columns the rental system uses are
  declared, plus a handful the office needs to fill them in (names of
  agencies, indexes and users).
*/

-- Yes/no flag: one character holding 0 (no) or 1 (yes).  The check
-- keeps stray values out, so SQL that compares these columns with the
-- numbers 0 and 1 never meets a text it cannot convert.
CREATE DOMAIN D_SIMNAO AS CHAR(1) CHECK (VALUE IS NULL OR VALUE IN ('0', '1'));

-- Users of the system; CODIGOUSUARIO columns of the other tables name them.
CREATE TABLE USUARIO (
  CODIGOUSUARIO        SMALLINT NOT NULL,
  NOMEUSUARIO          VARCHAR(60) NOT NULL,
  CONSTRAINT PK_USUARIO PRIMARY KEY (CODIGOUSUARIO)
);

-- Persons: owners, tenants, guarantors, insurers, customers and the
-- companies themselves (a company’s person code equals its company code).
CREATE TABLE PESSOAFINANCEIRO (
  CODIGOPESSOAFIN      INTEGER NOT NULL,
  NOME                 VARCHAR(100) NOT NULL,
  TIPOINSCFEDERAL      SMALLINT,          -- 1 individual (CPF), 2 company (CNPJ), 9 other
  INSCFEDERAL          VARCHAR(20),       -- CPF or CNPJ as typed (digits are extracted where needed)
  APELIDO              VARCHAR(60),
  CONSTRAINT PK_PESSOAFINANCEIRO PRIMARY KEY (CODIGOPESSOAFIN),
  CONSTRAINT CK_PESSOAFIN_TIPOINSC CHECK (TIPOINSCFEDERAL IS NULL OR TIPOINSCFEDERAL IN (1, 2, 9))
);

-- Companies (offices).  Name and address come from the company’s person.
CREATE TABLE ESCRITORIO (
  CODIGOESCRIT         INTEGER NOT NULL,
  CONSTRAINT PK_ESCRITORIO PRIMARY KEY (CODIGOESCRIT)
);

-- Address register.
CREATE TABLE TIPOLOGRADORO (
  CODIGOTIPOLOGRADORO  INTEGER NOT NULL,
  DSTIPOLOGRADORO      VARCHAR(30) NOT NULL,
  CONSTRAINT PK_TIPOLOGRADORO PRIMARY KEY (CODIGOTIPOLOGRADORO)
);

CREATE TABLE LOGRADORO (
  CODIGOLOGRADORO      INTEGER NOT NULL,
  NOMELOGRADORO        VARCHAR(100) NOT NULL,
  CONSTRAINT PK_LOGRADORO PRIMARY KEY (CODIGOLOGRADORO)
);

CREATE TABLE BAIRRO (
  CODIGOBAIRRO         INTEGER NOT NULL,
  NOMEBAIRRO           VARCHAR(60) NOT NULL,
  CONSTRAINT PK_BAIRRO PRIMARY KEY (CODIGOBAIRRO)
);

CREATE TABLE MUNICIPIO (
  CODIGOMUNICIPIO      INTEGER NOT NULL,
  NOMEMUNIC            VARCHAR(60) NOT NULL,
  SIGLAESTADO          CHAR(2),
  CODIGOSIAFI          INTEGER,           -- municipality code of the federal revenue (four digits, DIMOB)
  CONSTRAINT PK_MUNICIPIO PRIMARY KEY (CODIGOMUNICIPIO)
);

CREATE TABLE ENDERECO (
  CODIGOENDERECO       INTEGER NOT NULL,
  CODIGOTIPOLOGRADORO  INTEGER,
  CODIGOLOGRADORO      INTEGER,
  CODIGOBAIRRO         INTEGER,
  CODIGOMUNICIPIO      INTEGER,
  CEP                  VARCHAR(9),        -- "99999-999" or eight digits
  COMPLEMENTO          VARCHAR(50),
  CONSTRAINT PK_ENDERECO PRIMARY KEY (CODIGOENDERECO)
);

-- Addresses, contacts, groups and bank accounts of persons.
CREATE TABLE PESSOAENDERECO (
  CODIGOPESSOAFIN      INTEGER NOT NULL,
  CODIGOENDERECO       INTEGER NOT NULL,
  PADRAO               D_SIMNAO DEFAULT '0',  -- the person’s default address
  NRENDERECO           VARCHAR(10),
  COMPLEMENTO          VARCHAR(50),
  CONSTRAINT PK_PESSOAENDERECO PRIMARY KEY (CODIGOPESSOAFIN, CODIGOENDERECO)
);

CREATE TABLE PESSOACONTATO (
  CODIGOPESSOAFIN      INTEGER NOT NULL,
  SEQ                  SMALLINT NOT NULL,
  TIPOCONTATO          SMALLINT,          -- 7, 8 and 9 are the e-mail kinds
  VALOR                VARCHAR(100),
  EDOC                 D_SIMNAO DEFAULT '0',  -- contact used for electronic delivery
  CONSTRAINT PK_PESSOACONTATO PRIMARY KEY (CODIGOPESSOAFIN, SEQ)
);

CREATE TABLE PESSOAGRUPO (
  CODIGOPESSOAFIN      INTEGER NOT NULL,
  TIPOGRUPOPESSOA      SMALLINT NOT NULL, -- 0 acquirer, 1 owner, 2 tenant, 10 guarantor, 12 lottery agent, 14 sales account
  LCTOSYS              D_SIMNAO DEFAULT '0',  -- 1: membership entered by the system
  CODIGOCONTA          INTEGER,
  CONSTRAINT PK_PESSOAGRUPO PRIMARY KEY (CODIGOPESSOAFIN, TIPOGRUPOPESSOA)
);

CREATE TABLE BANCO (
  CODIGOBANCO          SMALLINT NOT NULL, -- three-digit bank number (001, 341, ...)
  NOMEBANCO            VARCHAR(50) NOT NULL,
  CONSTRAINT PK_BANCO PRIMARY KEY (CODIGOBANCO)
);

CREATE TABLE AGENCIABANC (
  CODIGOAGENCIABANC    INTEGER NOT NULL,
  CODIGOBANCO          SMALLINT NOT NULL,
  NRAGENCIA            VARCHAR(10),
  DGAGENCIA            VARCHAR(2),
  NOMEAGENCIA          VARCHAR(60),
  CONSTRAINT PK_AGENCIABANC PRIMARY KEY (CODIGOAGENCIABANC)
);

-- Bank accounts of a person.  A company’s own accounts are the rows whose
-- person is the company (person code = company code).
CREATE TABLE PESSOACONTABANC (
  CODIGOPESSOAFIN      INTEGER NOT NULL,
  CODIGOCONTABANC      INTEGER NOT NULL,
  CODIGOPESSOATITULAR  INTEGER,           -- account holder, may differ from the person
  CODIGOAGENCIABANC    INTEGER,
  NRCONTABANC          VARCHAR(15),
  DGCONTABANC          VARCHAR(10),
  PADRAO               D_SIMNAO DEFAULT '0',
  TIPOCONTA            SMALLINT,          -- 1 current account, 2 savings
  CONSTRAINT PK_PESSOACONTABANC PRIMARY KEY (CODIGOPESSOAFIN, CODIGOCONTABANC)
);

-- Properties.
CREATE TABLE TPIMOVEL (
  CODIGOTPIMOVEL       INTEGER NOT NULL,
  DSTPIMOVEL           VARCHAR(60) NOT NULL,
  CONSTRAINT PK_TPIMOVEL PRIMARY KEY (CODIGOTPIMOVEL)
);

CREATE TABLE EMPREENDIMENTO (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOEMPREEND       INTEGER NOT NULL,
  NOMEEMPRE            VARCHAR(60) NOT NULL,
  CONSTRAINT PK_EMPREENDIMENTO PRIMARY KEY (CODIGOESCRIT, CODIGOEMPREEND)
);

CREATE TABLE IMOVEL (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOIMOVEL         INTEGER NOT NULL,
  NEGOCIACAO           SMALLINT,          -- 0 not for rent; 1 and 2 admit rental
  CODIGOTPIMOVEL       INTEGER,
  CODIGOEMPREEND       INTEGER,
  CODIGOENDERECO       INTEGER,
  NRENDERECO           VARCHAR(10),
  COMPLEMENTO          VARCHAR(50),
  REF                  VARCHAR(20),
  CONSTRAINT PK_IMOVEL PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL)
);

CREATE TABLE IMOVELDOC (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOIMOVEL         INTEGER NOT NULL,
  IPTUQUADRA           VARCHAR(30),
  IPTULOTE             VARCHAR(30),
  CONSTRAINT PK_IMOVELDOC PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL)
);

CREATE TABLE IMOVELVALORES (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOIMOVEL         INTEGER NOT NULL,
  VLRLOCACAO           NUMERIC(18,2),     -- rent asked for the property
  CONSTRAINT PK_IMOVELVALORES PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL)
);

-- Persons linked to a property; TIPOVINCULO 1 is an owner with a share.
CREATE TABLE IMOVELPESSOA (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOIMOVEL         INTEGER NOT NULL,
  CODIGOPESSOAFIN      INTEGER NOT NULL,
  TIPOVINCULO          SMALLINT DEFAULT 1 NOT NULL,
  RESPONSAVEL          D_SIMNAO DEFAULT '0',  -- the responsible owner
  BAIXA                D_SIMNAO DEFAULT '0',  -- 1: link closed
  PORCENTAGEM          NUMERIC(18,6),         -- owner’s share in percent
  TIPOREPASSE          SMALLINT,              -- 0 cash, 1 cheque, 2 deposit, 3 split deposit, 4 split cheque
  CONSTRAINT PK_IMOVELPESSOA PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN),
  CONSTRAINT CK_IMOVELPESSOA_PORC CHECK (PORCENTAGEM IS NULL OR (PORCENTAGEM >= 0 AND PORCENTAGEM <= 100)),
  CONSTRAINT CK_IMOVELPESSOA_REPASSE CHECK (TIPOREPASSE IS NULL OR TIPOREPASSE BETWEEN 0 AND 4)
);

-- Accounts over which an owner’s payout is split (payout kinds 3 and 4).
CREATE TABLE IMOVELPESSOAREPASSE (
  CODIGOESCRIT         INTEGER NOT NULL,
  CODIGOIMOVEL         INTEGER NOT NULL,
  CODIGOPESSOAFIN      INTEGER NOT NULL,
  CODIGOCONTABANC      INTEGER NOT NULL,  -- the owner’s own account
  PORCENTAGEM          NUMERIC(18,6),
  CONSTRAINT PK_IMOVELPESSOAREPASSE PRIMARY KEY (CODIGOESCRIT, CODIGOIMOVEL, CODIGOPESSOAFIN, CODIGOCONTABANC),
  CONSTRAINT CK_IMOVELPESREP_PORC CHECK (PORCENTAGEM IS NULL OR (PORCENTAGEM > 0 AND PORCENTAGEM <= 100))
);

-- Event register (not company-bound).
CREATE TABLE EVENTO (
  CODIGOEVENTO         INTEGER NOT NULL,
  CLASSIFICACAO        VARCHAR(20),
  DSEVENTO             VARCHAR(60) NOT NULL,
  TIPOCLASSIFICACAO    SMALLINT,          -- 1 synthetic (grouping only, refused in entries)
  INQUILINO            SMALLINT,          -- tenant-side incidence: 0 none, +1 adds, -1 deducts
  PROPRIETARIO         SMALLINT,          -- owner-side incidence
  CONSTRAINT PK_EVENTO PRIMARY KEY (CODIGOEVENTO)
);

-- Per-company configuration: standard rates and the standard events.
CREATE TABLE EMPRESACONFIGURACAO (
  CODIGOESCRIT         INTEGER NOT NULL,
  PORCPADRTXADMIN      NUMERIC(18,6),
  PORCMINTXADMIN       NUMERIC(18,6),
  TAXAMULTAPADRAO      NUMERIC(18,6),
  TAXAJUROPADRAO       NUMERIC(18,6),
  CODIGOEVENTOPROP     INTEGER,           -- owner payout
  CODIGOEVENTOINQUI    INTEGER,           -- rent
  CODIGOEVENTOBONIF    INTEGER,           -- bonus
  CODIGOEVENTOADMIN    INTEGER,           -- administration fee
  CODIGOEVENTORESCCONT INTEGER,           -- termination fine
  CODIGOEVENTOMULTALOC INTEGER,           -- late fee
  CONSTRAINT PK_EMPRESACONFIGURACAO PRIMARY KEY (CODIGOESCRIT)
);

-- System options: exactly one row (the key can only be 1).
CREATE TABLE OPCAOSISTEMA (
  CODIGOOPCAOSISTEMA   SMALLINT DEFAULT 1 NOT NULL,
  SUGESTAOVALORESPAGAMENTO SMALLINT,      -- 1/null no suggestion, 2 share less fee, 3 share only
  NOMEARQDIMOB         VARCHAR(100),      -- DIMOB file-name pattern
  CONSTRAINT PK_OPCAOSISTEMA PRIMARY KEY (CODIGOOPCAOSISTEMA),
  CONSTRAINT CK_OPCAOSISTEMA_UNICA CHECK (CODIGOOPCAOSISTEMA = 1)
);

-- Readjustment indexes and their monthly values (percent per period).
CREATE TABLE INDICEREAJUST (
  CODIGOINDICEREAJUST  INTEGER NOT NULL,
  DSINDICEREAJUST      VARCHAR(60),
  CONSTRAINT PK_INDICEREAJUST PRIMARY KEY (CODIGOINDICEREAJUST)
);

CREATE TABLE INDICEVALOR (
  CODIGOINDICEREAJUST  INTEGER NOT NULL,
  MES                  DATE NOT NULL,     -- first day of the month
  MENSAL               NUMERIC(18,6),
  BIMESTRAL            NUMERIC(18,6),
  TRIMESTRAL           NUMERIC(18,6),
  QUADRIMESTRAL        NUMERIC(18,6),
  SEMESTRAL            NUMERIC(18,6),
  ANUAL                NUMERIC(18,6),
  CONSTRAINT PK_INDICEVALOR PRIMARY KEY (CODIGOINDICEREAJUST, MES)
);
