/*
 * Undoes one payment remittance of a company. Executar first pins down a single remittance and its
 * bank account, and leaves with an error message if there is none, if the number is ambiguous or
 * if a bank return refers to it. Only then does it open a transaction that deletes the linked
 * financial transactions, their links and finally the remittance itself through TTiulosBaixa.
 * Messages are gathered along the way and shown after the transaction. DepoisCriarFiltro keeps the
 * form's lookups in step with the chosen company and account.
 */
#include "nKivDPCancelarRemessaPagamento_U.h"

#include "EscopoTransacao.h"
#include "Nutildb.h"
#include "Relatorios.h"
#include "ServicoBaixaRecibo.h"
#include "Transacao.h"

KIV_REGISTRAR_MODULO(TnKivDPCancelarRemessaPagamento)

void TnKivDPCancelarRemessaPagamento::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPCancelarRemessaPagamento>(lista, exec, host,
                                               {.categoria = QStringLiteral("02 Movimentos\\15 -Cheques/Pagamentos Bancários"),
                                                .caption = QStringLiteral("Cancelar Remessa Bancária - Pagamentos"),
                                                .index = 100,
                                                .modulos = TnConjuntoModulos{52},
                                                .separador = true});
}

void TnKivDPCancelarRemessaPagamento::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    Caption = QStringLiteral("Cancelar Remessa Bancária - Pagamentos");
    npqPowerParam.Caption = Caption;
    npqPowerParam.Adicionar({.alias = "pCodigoEscrit",
                             .caption = "Empresa",
                             .posicao = 0,
                             .dicionario = "CodigoEscrit",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .padrao = nDMDBXDataModel().ExternalVar(QStringLiteral("pCodigoEscrit"))});
    // The number alone may not identify a remittance, so the account below completes the key. It
    // stays optional because Executar can find the account itself when the number occurs once in
    // the company.
    npqPowerParam.Adicionar({.alias = "pRemessa",
                             .caption = "Remessa",
                             .posicao = 1,
                             .grupo = "Filtros",
                             .dicionario = "CODIGOREMESSA",
                             .tipo = TnTipoCampo::Inteiro,
                             .obrigatorio = true,
                             .hint = "Selecione a Remessa de Pagamento",
                             .consultaCampos = "CODIGOREMESSA"});
    npqPowerParam.Adicionar(
        {.alias = "pContaBanc",
         .caption = "Conta Bancária",
         .posicao = 2,
         .dicionario = "CODIGOCONTABANC",
         .tipo = TnTipoCampo::Inteiro,
         .hint = "Conta bancária da empresa de onde saem os pagamentos (necessária quando o número da remessa existe em mais de uma conta)",
         .consultaCampos = "CODIGOCONTABANC"});
    // Executar reports refusals, warnings and the final result through Msg, so the message display
    // is switched on here.
    SetMsgExibir(true);
}

// Replaces the lookup filter of two parameters and leaves filtro as it came for the others. With
// company 3 and account 7, the remittance lookup gets "t_t.CODIGOESCRIT = 3 AND
// t_t.CODIGOCONTABANC = 7"; without an account only the first condition remains.
void TnKivDPCancelarRemessaPagamento::DepoisCriarFiltro(TnPowerParamItem& item, QString& filtro) {
    const int empresa = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    if (item.Alias.compare(QStringLiteral("pRemessa"), Qt::CaseInsensitive) == 0) {
        filtro = QStringLiteral("t_t.CODIGOESCRIT = ") + QString::number(empresa);
        const int conta = Item(QStringLiteral("pContaBanc")).GetAsInteger();
        if (conta > 0) filtro += QStringLiteral(" AND t_t.CODIGOCONTABANC = ") + QString::number(conta);
    } else if (item.Alias.compare(QStringLiteral("pContaBanc"), Qt::CaseInsensitive) == 0) {
        // The account lookup is limited by CODIGOPESSOAFIN, not CODIGOESCRIT: the company's number
        // is used here as the code of the account's holder.
        filtro = QStringLiteral("t_t.CODIGOPESSOAFIN = ") + QString::number(empresa);
    }
}

void TnKivDPCancelarRemessaPagamento::Executar() {
    TnDMPowerParam::Executar();
    FCodigoEscrit = Item(QStringLiteral("pCodigoEscrit")).GetAsInteger();
    FRemessa = Item(QStringLiteral("pRemessa")).GetAsInteger();
    FCodigoContaBanc = Item(QStringLiteral("pContaBanc")).GetAsInteger();
    auto& con = kiv::db::TnDMConexao::Atual();
    const QString numero = QString::number(FRemessa);

    // The remittance of the chosen account (or the only one with that number).
    QString sql = QStringLiteral("SELECT CODIGOCONTABANC FROM REMESSA WHERE CODIGOESCRIT = :e AND CODIGOREMESSA = :r");
    kiv::db::Parametros p{{QStringLiteral("e"), FCodigoEscrit}, {QStringLiteral("r"), FRemessa}};
    // Zero or less means that no account was chosen. The query then spans all accounts of the
    // company, and the row count below decides whether the number is unique.
    if (FCodigoContaBanc > 0) {
        sql += QStringLiteral(" AND CODIGOCONTABANC = :cb");
        p.emplace_back(QStringLiteral("cb"), FCodigoContaBanc);
    }
    auto remessas = Nutildb::ExecutarSQL(con, sql + QStringLiteral(" ORDER BY CODIGOCONTABANC"), p);
    if (remessas->IsEmpty()) {
        Msg(ntMsgErro, QStringLiteral("Não foi possível localizar a remessa %1.").arg(numero));
        return;
    }
    // If remittance 1 exists on accounts 10 and 20 and no account was given, two rows come back
    // and the run stops instead of picking one of them.
    if (remessas->RecordCount() > 1) {
        Msg(ntMsgErro,
            QStringLiteral("A remessa %1 existe em mais de uma conta bancária da empresa. Informe a conta bancária.").arg(numero));
        return;
    }
    // The account is taken from the row found, not from FCodigoContaBanc, which is 0 when the user
    // left it blank. Every later statement uses this value as part of the key.
    const int conta = remessas->FieldByName(QStringLiteral("CODIGOCONTABANC")).AsInteger();
    const kiv::db::Parametros chave{{QStringLiteral("e"), FCodigoEscrit}, {QStringLiteral("cb"), conta}, {QStringLiteral("r"), FRemessa}};
    // A single detail row with a return code is enough to refuse the whole remittance. COUNT
    // yields a row even when nothing matches, so TOTAL can be read without an empty check. The
    // test comes before the transaction, when nothing has been changed yet.
    auto retornos =
        Nutildb::ExecutarSQL(con,
                             QStringLiteral("SELECT COUNT(*) AS TOTAL FROM REMESSADET WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb "
                                            "AND CODIGOREMESSA = :r AND CODIGORETORNO IS NOT NULL"),
                             chave);
    if (retornos->FieldByName(QStringLiteral("TOTAL")).AsInteger() > 0) {
        Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a remessa %1 pois um retorno já foi processado sobre ela.").arg(numero));
        return;
    }

    // Declared outside the lambda so that the texts outlive it and can be shown once the
    // transaction is over, rather than announcing removals that are still pending.
    std::vector<TnMensagem> mensagens;
    kiv::db::NaTransacao(con, [&] {
        // Every financial transaction posted for the remittance goes; one that is already gone
        // only leaves a warning (its link is removed with the remittance below).
        auto acertos = Nutildb::ExecutarSQL(con,
                                            QStringLiteral("SELECT CODIGOACERTO FROM YSTACERTOREMESSA WHERE CODIGOESCRIT = :e "
                                                           "AND CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r ORDER BY CODIGOACERTO"),
                                            chave);
        for (acertos->First(); !acertos->Eof(); acertos->Next()) {
            const int codigo = acertos->FieldByName(QStringLiteral("CODIGOACERTO")).AsInteger();
            // Each code gets its own object. Clear has to come before the two key fields are set,
            // or it would wipe the key that Deletar works with.
            TTransacao t(con);
            t.Clear();
            t.CodigoEscrit = FCodigoEscrit;
            t.CodigoAcerto = codigo;
            t.Deletar();
            // The outcome of Deletar only selects the message; either way the loop goes on to the
            // next transaction.
            if (t.Sucesso())
                mensagens.push_back(
                    {ntMsgExclusao,
                     QStringLiteral("A Transação Nº %1 foi removida com o cancelamento dos pagamentos selecionados!").arg(codigo)});
            else
                mensagens.push_back(
                    {ntMsgAviso, QStringLiteral("A Transação Nº %1 da remessa %2 já não existia no financeiro.").arg(codigo).arg(numero)});
        }
        // The links go after the loop, which takes its transaction codes from them, and before
        // CancelarRemessa removes the remittance they refer to.
        Nutildb::ExecuteCommand(
            con, QStringLiteral("DELETE FROM YSTACERTOREMESSA WHERE CODIGOESCRIT = :e AND CODIGOCONTABANC = :cb AND CODIGOREMESSA = :r"),
            chave);
        // The titles get their payout state back and the remittance goes with its payments.
        TTiulosBaixa(con).CancelarRemessa(FCodigoEscrit, conta, FRemessa);
    });
    // For a remittance 5 linked to transactions 101 and 102, with 102 already gone, the user sees
    // a removal for 101, a warning for 102 and then the closing line for remittance 5. Each early
    // return above skips this closing line.
    for (const auto& m : mensagens) Msg(m.tipo, m.texto);
    Msg(ntMsgExclusao, QStringLiteral("Remessa %1 foi removida com sucesso.").arg(numero));
}
