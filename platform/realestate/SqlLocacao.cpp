#include "SqlLocacao.h"

#include "Erro.h"
#include "GeradorCodigo.h"

#include <algorithm>
#include <limits>

namespace LocacaoSql {

std::unique_ptr<kiv::db::TnSQLQuery> Consultar(TnDMConexao& con, const QString& sql, const Parametros& p) {
    return Nutildb::ExecutarSQL(con, sql, p);
}

namespace {
// The owner links in force; the company's variant adds the property as the last column.
const char* const kProprietariosVigentes =
    "SELECT I.CODIGOPESSOAFIN, P.NOME, I.PORCENTAGEM, I.RESPONSAVEL, P.TIPOINSCFEDERAL%1 "
    "FROM IMOVELPESSOA I LEFT JOIN PESSOAFINANCEIRO P ON P.CODIGOPESSOAFIN = I.CODIGOPESSOAFIN "
    "WHERE I.CODIGOESCRIT = :e%2 AND I.TIPOVINCULO = 1 AND (I.BAIXA IS NULL OR I.BAIXA <> '1') ORDER BY %3I.CODIGOPESSOAFIN";
}  // namespace

std::unique_ptr<kiv::db::TnSQLQuery> ProprietariosVigentes(TnDMConexao& con, int empresa, int imovel) {
    return Consultar(con, QString::fromLatin1(kProprietariosVigentes).arg(QString(), QStringLiteral(" AND I.CODIGOIMOVEL = :i"), QString()),
                     {{"e", empresa}, {"i", imovel}});
}

std::unique_ptr<kiv::db::TnSQLQuery> ProprietariosVigentesDaEmpresa(TnDMConexao& con, int empresa) {
    return Consultar(
        con,
        QString::fromLatin1(kProprietariosVigentes).arg(QStringLiteral(", I.CODIGOIMOVEL"), QString(), QStringLiteral("I.CODIGOIMOVEL, ")),
        {{"e", empresa}});
}

TTipoInscricao InscricaoArmazenada(int armazenado) {
    switch (armazenado) {
    case 1: return TTipoInscricao::Fisica;
    case 2: return TTipoInscricao::Juridica;
    case 9: return TTipoInscricao::Outra;
    default: return TTipoInscricao::Nenhuma;
    }
}

long long Executar(TnDMConexao& con, const QString& sql, const Parametros& p) { return Nutildb::ExecuteCommand(con, sql, p); }

qlonglong ProximoGerador(TnDMConexao& con, const QString& gerador) {
    auto q = Consultar(con, QStringLiteral("SELECT NEXT VALUE FOR %1 FROM RDB$DATABASE").arg(gerador));
    return q->Fields(0).AsLargeInt();
}

int ProximoCodigo(TnDMConexao& con, const QString& tabela, const QString& campo, const QString& condicao, const Parametros& p) {
    if (const auto gerado = kiv::db::ProximoCodigoGerado(con, tabela, campo)) {
        if (*gerado > std::numeric_limits<int>::max())
            throw kiv::Erro(QStringLiteral("A numeração de %1 (%2) chegou ao limite.").arg(campo, tabela));
        return int(*gerado);
    }
    QString sql = QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2").arg(campo, tabela);
    if (!condicao.isEmpty()) sql += QStringLiteral(" WHERE ") + condicao;
    auto q = Consultar(con, sql, p);
    return q->Fields(0).AsInteger();
}

QString ListaInteiros(const std::vector<int>& codigos) {
    QStringList l;
    for (int x : codigos) l << QString::number(x);
    return l.join(QLatin1Char(','));
}

QString CodigosDaEmpresa(const QString& colunaEmpresa, const QString& colunaCodigo, int n, const QString& prefixo) {
    QStringList pares;
    for (int i = 0; i < n; ++i) pares << QStringLiteral("(%1 = :e AND %2 = :%3%4)").arg(colunaEmpresa, colunaCodigo, prefixo).arg(i);
    return QLatin1Char('(') + pares.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

std::vector<std::vector<int>> PartesDeCodigos(const std::vector<int>& codigos, int n) {
    std::vector<int> c = codigos;
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    std::vector<std::vector<int>> partes;
    if (n < 1) n = 1;
    for (size_t i = 0; i < c.size(); i += size_t(n)) {
        std::vector<int>& parte = partes.emplace_back();
        parte.reserve(size_t(n));
        for (size_t k = 0; k < size_t(n); ++k) parte.push_back(c[std::min(i + k, c.size() - 1)]);
    }
    return partes;
}

CodigosEmFaixas FaixasDeCodigos(const std::vector<int>& codigos, int minimo, int salto) {
    CodigosEmFaixas r;
    std::vector<int>& c = r.distintos;
    c = codigos;
    std::sort(c.begin(), c.end());
    c.erase(std::unique(c.begin(), c.end()), c.end());
    for (size_t i = 0; i < c.size();) {
        size_t j = i;
        while (j + 1 < c.size() && qint64(c[j + 1]) - c[j] <= std::max(salto, 1)) ++j;
        if (j - i + 1 >= size_t(std::max(minimo, 1)))
            r.faixas.emplace_back(c[i], c[j]);
        else
            r.listados.insert(r.listados.end(), c.begin() + qsizetype(i), c.begin() + qsizetype(j) + 1);
        i = j + 1;
    }
    return r;
}

QVariant NuloSeZero(int v) { return v == 0 ? QVariant() : QVariant(v); }
QVariant NuloSeInvalida(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant Usuario(TnDMConexao& con) { return NuloSeZero(con.CodigoUsuario()); }

}  // namespace LocacaoSql
