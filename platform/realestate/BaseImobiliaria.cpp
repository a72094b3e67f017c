#include "BaseImobiliaria.h"

#include "SqlLocacao.h"

#include "Erro.h"

using namespace LocacaoSql;

void SetGrupoPessoa(int codigoPessoa, TTipoGrupoPessoa grupo, kiv::db::TnDMConexao& conexao) {
    auto& con = conexao;
    if (codigoPessoa <= 0) throw kiv::Erro(QStringLiteral("Pessoa não informada para o grupo de pessoas."));
    // One row at most: inside the caller's transaction when one is open, else committed alone.
    auto p = Consultar(con, QStringLiteral("SELECT COUNT(*) AS N FROM PESSOAFINANCEIRO WHERE CODIGOPESSOAFIN = :p"), {{"p", codigoPessoa}});
    if (p->FieldByName("N").AsInteger() == 0) throw kiv::Erro(QStringLiteral("A pessoa %1 não está cadastrada.").arg(codigoPessoa));
    auto g = Consultar(con, QStringLiteral("SELECT COUNT(*) AS N FROM PESSOAGRUPO WHERE CODIGOPESSOAFIN = :p AND TIPOGRUPOPESSOA = :g"),
                       {{"p", codigoPessoa}, {"g", int(grupo)}});
    if (g->FieldByName("N").AsInteger() > 0) return;
    Executar(con, QStringLiteral("INSERT INTO PESSOAGRUPO (CODIGOPESSOAFIN, TIPOGRUPOPESSOA, LCTOSYS) VALUES (:p, :g, '1')"),
             {{"p", codigoPessoa}, {"g", int(grupo)}});
}

void GravarLog(const QString& tabela, QVariantMap& registro, const QStringList& camposChave, bool inclusao, kiv::db::TnDMConexao& conexao) {
    auto& con = conexao;
    if (tabela.trimmed().isEmpty()) throw kiv::Erro(QStringLiteral("Tabela do registro de alterações não informada."));
    const QDateTime agora = con.DataHoraAtual();
    for (auto it = registro.begin(); it != registro.end(); ++it) {
        const QString nome = it.key().toUpper();
        if (nome == QLatin1String("CODIGOUSUARIO")) it.value() = Usuario(con);
        if (nome == QLatin1String("DATAHORAALTER")) it.value() = agora;
    }
    QStringList chave;
    for (const QString& c : camposChave) {
        QVariant v;
        for (auto it = registro.cbegin(); it != registro.cend(); ++it)
            if (it.key().compare(c, Qt::CaseInsensitive) == 0) v = it.value();
        chave << v.toString();
    }
    Executar(con,
             QStringLiteral("INSERT INTO LOGALTERACAO (CODIGOLOG, TABELA, CHAVE, OPERACAO, CODIGOUSUARIO, DATAHORA) VALUES "
                            "(NEXT VALUE FOR G_LOGALTERACAO, :t, :c, :o, :u, :d)"),
             {{"t", tabela.toUpper().left(31)},
              {"c", chave.join(QLatin1Char(';')).left(200)},
              {"o", inclusao ? QStringLiteral("I") : QStringLiteral("A")},
              {"u", Usuario(con)},
              {"d", agora}});
}
