#pragma once
// Small helpers shared by the database side of the receipt domain: queries and
// commands on one connection, generator values and next codes. A unit of work is
// written inside a kiv::db::EscopoTransacao.
#include "EscopoTransacao.h"
#include "Nutildb.h"

#include "Money.h"
#include "TiposImobiliaria.h"

#include <QVariant>
#include <algorithm>
#include <functional>

namespace LocacaoSql {

using kiv::db::Parametro;
using kiv::db::Parametros;
using kiv::db::TnDMConexao;

std::unique_ptr<kiv::db::TnSQLQuery> Consultar(TnDMConexao& con, const QString& sql, const Parametros& p = {});
long long Executar(TnDMConexao& con, const QString& sql, const Parametros& p = {});
// NEXT VALUE FOR the generator.
qlonglong ProximoGerador(TnDMConexao& con, const QString& gerador);
// The next code of `campo` in `tabela`: the next value of its generator when GERADORCODIGO
// lists one (unique over the whole table, so workstations saving at once never share it);
// otherwise the highest `campo` plus one among the rows that meet `condicao` (named parameters).
int ProximoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo, const QString& condicao, const Parametros& p);
// "1,2,3": codes the code itself holds, for an IN list.
QString ListaInteiros(const std::vector<int>& codigos);
// The distinct codes, ascending, in parts of `n` codes each, the last part filled up with its
// last code: every part binds the same number of codes, so one statement text serves all of
// them (prepared once inside kiv::db::EscopoComandos). No part when there is no code.
std::vector<std::vector<int>> PartesDeCodigos(const std::vector<int>& codigos, int n);
// The distinct codes, ascending, as ranges where they lie close together and a list of the rest:
// a run of at least `minimo` codes, each at most `salto` past the one before, is one range
// [first, last]; the codes of the other runs are listed. A range is read with one BETWEEN on the
// index instead of a list of codes looked up one by one; its reader drops the rows of the codes
// in between that were not asked for, never more than salto - 1 codes per code asked for.
struct CodigosEmFaixas {
    std::vector<std::pair<int, int>> faixas;
    std::vector<int> listados;
    std::vector<int> distintos;  // every code asked for, ascending
    // Whether a row of `codigo` read with a range was asked for.
    bool Pedido(int codigo) const { return std::binary_search(distintos.begin(), distintos.end(), codigo); }
};
CodigosEmFaixas FaixasDeCodigos(const std::vector<int>& codigos, int minimo, int salto);
// The cut of the set reads: runs of at least kFaixaMinima codes; the receipts of one generation
// are numbered in a row (kSaltoRecibos), a tenant's titles of one generation lie one to three codes
// apart with the owners' in between (kSaltoTitulos).
constexpr int kFaixaMinima = 16;
constexpr int kSaltoRecibos = 2;
constexpr int kSaltoTitulos = 4;
// "((E = :e AND C = :<prefixo>0) OR (E = :e AND C = :<prefixo>1) ...)" for n codes, E and C the
// columns of the company and the code: each pair is looked up in an index that starts with both.
// The engine answers "E = :e AND C IN (...)" with the company's segment alone, reading every row
// of the company for each part of codes.
QString CodigosDaEmpresa(const QString& colunaEmpresa, const QString& colunaCodigo, int n, const QString& prefixo);
// A NULL for 0 (optional foreign keys written as 0 by the carriers).
QVariant NuloSeZero(int v);
QVariant NuloSeInvalida(const QDate& d);
// The current user for CODIGOUSUARIO columns (NULL before anyone signed in).
QVariant Usuario(TnDMConexao& con);

// The owners in force of a property (owner links not given up), by person code, with the
// columns CODIGOPESSOAFIN, NOME, PORCENTAGEM, RESPONSAVEL and TIPOINSCFEDERAL.
std::unique_ptr<kiv::db::TnSQLQuery> ProprietariosVigentes(TnDMConexao& con, int empresa, int imovel);
// The same of every property of the company, with CODIGOIMOVEL as a sixth column, by property
// and person.
std::unique_ptr<kiv::db::TnSQLQuery> ProprietariosVigentesDaEmpresa(TnDMConexao& con, int empresa);
// A person's registration kind as PESSOAFINANCEIRO stores it (1 natural, 2 legal, 9 other).
TTipoInscricao InscricaoArmazenada(int armazenado);

}  // namespace LocacaoSql
