#include "ValidacoesIntegracao.h"

#include "Erro.h"
#include "Nutildb.h"
#include "FormatoData.h"

#include <QStringList>

using kiv::db::TnDMConexao;

namespace {

// The ledger accounts of the rental configuration, with the role each plays.
const std::vector<std::pair<const char*, const char*>>& ContasConfiguracao() {
    static const std::vector<std::pair<const char*, const char*>> c = {
        {"CONTAMULTADEB", "multa recebida"},         {"CONTAJUROSDEB", "juros recebidos"},       {"CONTADESCONTODEB", "desconto concedido"},
        {"CONTATARIFADEB", "tarifa do recebimento"}, {"CONTAMULTACRED", "multa paga"},           {"CONTAJUROSCRED", "juros pagos"},
        {"CONTADESCONTOCRED", "desconto obtido"},    {"CONTATARIFACRED", "tarifa do pagamento"},
    };
    return c;
}

// The configuration of one company that integrates (start date set).
void ConferirEmpresa(TnDMConexao& con, int empresa, const QDate& inicio) {
    auto cfg = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT * FROM YSTCFGLOCACAO WHERE CODIGOESCRIT = :e"), {{"e", empresa}});
    if (cfg->IsEmpty())
        throw kiv::Erro(QStringLiteral("A integração financeira da empresa %1 começa em %2, mas a empresa não possui a configuração "
                                       "da integração da locação (contas e históricos). Configure-a antes de prosseguir.")
                            .arg(empresa)
                            .arg(kiv::FormatarData(inicio)));
    for (const auto& [coluna, papel] : ContasConfiguracao()) {
        const int conta = cfg->FieldByName(QString::fromLatin1(coluna)).AsInteger();
        try {
            ValidarContaPlanoEspec(empresa, conta, con);
        } catch (const kiv::Erro& e) {
            throw kiv::Erro(
                QStringLiteral("Configuração da integração da locação, conta de %1: %2").arg(QString::fromUtf8(papel), e.mensagem()));
        }
    }
}

// YSTCONTA row of an account: description, kind, company, bank-account person (empty query when missing).
std::unique_ptr<kiv::db::TnSQLQuery> Conta(TnDMConexao& con, int conta) {
    return Nutildb::ExecutarSQL(
        con, QStringLiteral("SELECT DESCRCONTA, TIPOCONTA, CODIGOESCRIT, CODIGOPESSOACONTA FROM YSTCONTA WHERE CODIGOCONTA = :c"),
        {{"c", conta}});
}

QString Nome(int conta, const kiv::db::TnSQLQuery& q) {
    const QString d = q.Fields(0).AsString().trimmed();
    return d.isEmpty() ? QString::number(conta) : QStringLiteral("%1 - %2").arg(conta).arg(d);
}

}  // namespace

void ValidarIntegracaoDepoisConfigurar(int codigoEscrit, TnDMConexao& c) {
    auto& con = c;
    QString sql = QStringLiteral("SELECT CODIGOESCRIT, DATAINICIOUTILYST FROM YSTCFGFINANCEIRO WHERE DATAINICIOUTILYST IS NOT NULL");
    kiv::db::Parametros p;
    if (codigoEscrit > 0) {
        sql += QStringLiteral(" AND CODIGOESCRIT = :e");
        p.emplace_back(QStringLiteral("e"), codigoEscrit);
    }
    sql += QStringLiteral(" ORDER BY CODIGOESCRIT");
    for (auto q = Nutildb::ExecutarSQL(con, sql, p); !q->Eof(); q->Next())
        ConferirEmpresa(con, q->Fields(0).AsInteger(), q->Fields(1).AsDate());
}

void ValidarIntegracaoExecutar(int codigoEscrit, int codigoContaBanc, TnDMConexao& c) {
    auto& con = c;
    if (codigoEscrit < 0) throw kiv::Erro(QStringLiteral("Empresa inválida: %1.").arg(codigoEscrit));
    if (codigoContaBanc < 0) throw kiv::Erro(QStringLiteral("Conta bancária inválida: %1.").arg(codigoContaBanc));
    if (codigoEscrit == 0) {
        if (codigoContaBanc > 0) throw kiv::Erro(QStringLiteral("Informe a empresa da conta bancária %1.").arg(codigoContaBanc));
        ValidarIntegracaoDepoisConfigurar(0, con);
        return;
    }
    auto esc = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT COUNT(*) FROM ESCRITORIO WHERE CODIGOESCRIT = :e"), {{"e", codigoEscrit}});
    if (esc->Fields(0).AsInteger() == 0) throw kiv::Erro(QStringLiteral("A empresa %1 não está cadastrada.").arg(codigoEscrit));
    ValidarIntegracaoDepoisConfigurar(codigoEscrit, con);
    if (codigoContaBanc == 0) return;

    // The company's own bank accounts are those of its person, whose code is the company's.
    auto cb = Nutildb::ExecutarSQL(con,
                                   QStringLiteral("SELECT CODIGOPESSOAFIN, ATIVO FROM PESSOACONTABANC WHERE CODIGOCONTABANC = :b "
                                                  "ORDER BY CASE WHEN CODIGOPESSOAFIN = :e THEN 0 ELSE 1 END"),
                                   {{"b", codigoContaBanc}, {"e", codigoEscrit}});
    if (cb->IsEmpty()) throw kiv::Erro(QStringLiteral("A conta bancária %1 não está cadastrada.").arg(codigoContaBanc));
    if (cb->Fields(0).AsInteger() != codigoEscrit)
        throw kiv::Erro(QStringLiteral("A conta bancária %1 não pertence à empresa %2.").arg(codigoContaBanc).arg(codigoEscrit));
    if (!cb->Fields(1).IsNull() && cb->Fields(1).AsString() == QStringLiteral("0"))
        throw kiv::Erro(QStringLiteral("A conta bancária %1 da empresa %2 está inativa.").arg(codigoContaBanc).arg(codigoEscrit));

    auto ini = Nutildb::ExecutarSQL(con, QStringLiteral("SELECT DATAINICIOUTILYST FROM YSTCFGFINANCEIRO WHERE CODIGOESCRIT = :e"),
                                    {{"e", codigoEscrit}});
    if (ini->IsEmpty() || ini->Fields(0).IsNull()) return;  // the company does not integrate
    auto razao = Nutildb::ExecutarSQL(con,
                                      QStringLiteral("SELECT FIRST 1 CODIGOCONTA FROM YSTCONTA WHERE CODIGOCONTABANC = :b AND "
                                                     "CODIGOPESSOACONTA = :e ORDER BY CODIGOCONTA"),
                                      {{"b", codigoContaBanc}, {"e", codigoEscrit}});
    if (razao->IsEmpty())
        throw kiv::Erro(QStringLiteral("A conta bancária %1 não possui conta no plano de contas da empresa %2 para a integração "
                                       "financeira. Cadastre-a antes de prosseguir.")
                            .arg(codigoContaBanc)
                            .arg(codigoEscrit));
    ValidarContaAnalitica(razao->Fields(0).AsInteger(), con);
}

void ValidarContaAnalitica(int codigoConta, TnDMConexao& c) {
    auto& con = c;
    if (codigoConta <= 0) throw kiv::Erro(QStringLiteral("Informe a conta do plano de contas."));
    auto q = Conta(con, codigoConta);
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("A conta %1 não está cadastrada no plano de contas.").arg(codigoConta));
    if (q->Fields(1).IsNull() || q->Fields(1).AsInteger() != 2)
        throw kiv::Erro(
            QStringLiteral("A conta %1 é sintética e não aceita lançamentos. Informe uma conta analítica.").arg(Nome(codigoConta, *q)));
}

void ValidarContaPlanoEspec(int codigoEscrit, int codigoConta, TnDMConexao& c) {
    auto& con = c;
    if (codigoEscrit <= 0) throw kiv::Erro(QStringLiteral("Informe a empresa do plano de contas."));
    if (codigoConta <= 0) throw kiv::Erro(QStringLiteral("Informe a conta do plano de contas."));
    auto q = Conta(con, codigoConta);
    if (q->IsEmpty()) throw kiv::Erro(QStringLiteral("A conta %1 não está cadastrada no plano de contas.").arg(codigoConta));
    const bool deOutraEmpresa = !q->Fields(2).IsNull() && q->Fields(2).AsInteger() != codigoEscrit;
    const bool bancoDeOutraEmpresa = !q->Fields(3).IsNull() && q->Fields(3).AsInteger() != codigoEscrit;
    if (deOutraEmpresa || bancoDeOutraEmpresa)
        throw kiv::Erro(
            QStringLiteral("A conta %1 não pertence ao plano de contas da empresa %2.").arg(Nome(codigoConta, *q)).arg(codigoEscrit));
}

bool ValidarPodeIntegrarFinanceiro(int codigoEscrit, TnDMConexao& con) {
    if (codigoEscrit < 0) throw kiv::Erro(QStringLiteral("Empresa inválida: %1.").arg(codigoEscrit));
    ValidarIntegracaoDepoisConfigurar(codigoEscrit, con);
    QString sql = QStringLiteral(
        "SELECT F.CODIGOESCRIT, C.CONTAJUROSDEB, C.CONTAMULTADEB, C.CONTADESCONTODEB, C.CONTATARIFADEB FROM YSTCFGFINANCEIRO F "
        "JOIN YSTCFGLOCACAO C ON C.CODIGOESCRIT = F.CODIGOESCRIT WHERE F.DATAINICIOUTILYST IS NOT NULL");
    kiv::db::Parametros p;
    if (codigoEscrit > 0) {
        sql += QStringLiteral(" AND F.CODIGOESCRIT = :e");
        p.emplace_back(QStringLiteral("e"), codigoEscrit);
    }
    bool integra = false;
    for (auto q = Nutildb::ExecutarSQL(con, sql + QStringLiteral(" ORDER BY F.CODIGOESCRIT"), p); !q->Eof(); q->Next()) {
        integra = true;
        const int e = q->FieldByName(QStringLiteral("CODIGOESCRIT")).AsInteger();
        const std::pair<const char*, const char*> contas[] = {{"CONTAJUROSDEB", "juros recebidos"},
                                                              {"CONTAMULTADEB", "multa recebida"},
                                                              {"CONTADESCONTODEB", "desconto concedido"},
                                                              {"CONTATARIFADEB", "tarifa do recebimento"}};
        for (const auto& [coluna, papel] : contas) {
            try {
                ValidarContaAnalitica(q->FieldByName(QString::fromLatin1(coluna)).AsInteger(), con);
            } catch (const kiv::Erro& erro) {
                throw kiv::Erro(QStringLiteral("Integração financeira das vendas da empresa %1, conta de %2: %3")
                                    .arg(e)
                                    .arg(QString::fromUtf8(papel), erro.mensagem()));
            }
        }
    }
    return integra;
}
