/*
 * Generates bank slips for the receipts marked in the open TnKivDPEmissaoBoleto module, working on
 * that module's dataset and parameters instead of its own. Executar locks the company's slip
 * numbers, builds every slip in memory, and only then inserts them, links each to its receipt and
 * stores the last numbers used, all in one transaction. Printing is offered after the commit and
 * cannot undo it. Generation errors and print warnings go to the other module's FMensagens.
 */
#include "nKivDPGravarBoleto_U.h"

#include "Dialogos.h"
#include "EscopoTransacao.h"
#include "Opcoes.h"
#include "RepositorioBoleto.h"
#include "Relatorios.h"
#include "nKivDPEmissaoBoleto_U.h"

#include <QScopeGuard>
#include <memory>

using namespace kiv::boletos;
using kiv::banco::TBoleto;
using kiv::banco::TBoletoList;

KIV_REGISTRAR_MODULO(TnKivDPGravarBoleto)

namespace {

// State and postal code are cut to 2 and 8 characters; shorter values pass unchanged.
void preencherEndereco(kiv::banco::TEndereco& d, const EnderecoBoleto& e) {
    d.Rua = e.Rua();
    d.Numero = e.numero;
    d.Complemento = e.complemento;
    d.Bairro = e.bairro;
    d.Cidade = e.municipio;
    d.Estado = e.estado.left(2);
    d.CEP = e.cep.left(8);
}

// The members of a slip from its configuration, payer and receipt.
void montar(TBoleto& s, const ConfiguracaoBoleto& c, const PessoaBoleto& pagador, const ReciboBoleto& r, int cfg, int nossoNumero,
            const QDateTime& agora) {
    // CodigoBoleto must be set before this call, because SeuNumero is derived from it further
    // down.
    s.Cedente.TipoInscricao = TipoInscricaoBoleto(c.empresa.tipoInscricao, s.Cedente.TipoInscricao);
    s.Cedente.InscricaoFederal = c.empresa.inscricao;
    s.Cedente.Nome = c.titular;
    s.Cedente.CodigoCedente = c.codigoCedente;
    s.Cedente.DigitoCodigoCedente = c.digitoCedente;
    s.Carteira = c.carteira;
    s.Instrucoes = c.instrucoes.split(u'\n');
    // Splitting an empty string yields a list with one empty entry, so the list is emptied to
    // avoid a blank instruction line.
    if (c.instrucoes.isEmpty()) s.Instrucoes.clear();
    s.LocalPagamento = c.localPagamento;
    s.EspecieTitulo = c.especie;
    s.TipoCobranca = c.tipoCobranca;
    s.EmissaoBoleto = c.emissao;
    s.NossoNumero = QString::number(nossoNumero);
    s.Convenio = c.convenio;
    auto& conta = s.Cedente.ContaBancaria;
    // Padded with zeros to three digits: bank 1 becomes "001", 237 stays "237". The species lookup
    // in Executar receives this text.
    conta.Banco = QStringLiteral("%1").arg(c.banco, 3, 10, QLatin1Char('0'));
    conta.Agencia = c.agencia;
    conta.DigitoAgencia = c.digitoAgencia;
    conta.Conta = c.conta;
    conta.DigitoConta = c.digitoConta;
    conta.NomeCliente = c.titular;
    preencherEndereco(s.Cedente.Endereco, c.empresa.endereco);
    s.Sacado.CodigoCfgBoleto = cfg;
    s.Sacado.CodigoPessoa = pagador.codigo;
    s.Sacado.TipoInscricao = TipoInscricaoBoleto(pagador.tipoInscricao, s.Sacado.TipoInscricao);
    s.Sacado.InscricaoFederal = pagador.inscricao;
    s.Sacado.Nome = pagador.nome;
    preencherEndereco(s.Sacado.Endereco, pagador.endereco);
    s.SeuNumero = QString::number(s.CodigoBoleto);
    // The receipt code travels in this field: Executar turns it back into a number to link the
    // saved slip to its receipt.
    s.NumeroDocumento = QString::number(r.codigo);
    s.ValorDocumento = r.aluguel;
    s.DataVencimento = r.vencimento;
    s.DataMoraJuros = r.vencMulta;
    s.DataDesconto = r.vencBonif;
    s.DataDocumento = r.lancamento;
    s.DataProcessamento = agora;
}

}  // namespace

// Registered without a menu entry, as it needs the data of an already open module to run.
void TnKivDPGravarBoleto::GerarPrincAction(TnListaAcoes& lista, const TnExecutar& exec, const TnConjuntoModulos& host) {
    CriarAcao<TnKivDPGravarBoleto>(
        lista, exec, host,
        {.caption = QStringLiteral("Gravar Boleto"), .modulos = TnConjuntoModulos{52}, .criarMenu = false, .controlaDireito = false});
}

void TnKivDPGravarBoleto::DataModuleCreate() {
    TnDMPowerParam::DataModuleCreate();
    // Run without being shown: no form of its own.
    SetSemFormulario(true);
}

void TnKivDPGravarBoleto::Executar() {
    TnDMPowerParam::Executar();
    // The issuing module supplies the period, the parameters and the marked rows, so nothing can
    // run without it.
    auto* emissao = Nutilform::CriarDM<TnKivDPEmissaoBoleto>(QStringLiteral("TnKivDPEmissaoBoleto"));
    if (!emissao) throw kiv::Erro(QStringLiteral("O módulo Gerar Boletos não está aberto."));
    // Puts the detailed reason in the issuing module's message list and throws the general
    // message. It always throws, so code after a call to it can rely on the checked condition.
    auto erro = [emissao](const QString& detalhe) {
        emissao->FMensagens.push_back(TnMensagem{ntMsgErro, kErroGerar + QStringLiteral(" Erro: ") + detalhe});
        throw kiv::Erro(kErroGerar);
    };
    const int empresa = emissao->FCodigoEscrit;
    // Value 1 takes the configuration from each row's contract; otherwise the single one chosen in
    // the parameters serves all rows.
    const bool doContrato = emissao->Item(QStringLiteral("pConfiguracaoBoletoContrato")).GetAsInteger() == 1;
    const int cfgUtilizar = emissao->Item(QStringLiteral("pConfiguracaoBoletoUtilizar")).GetAsInteger();

    auto& con = kiv::db::TnDMConexao::Atual();
    RepositorioBoleto rep(con);
    TBoletoList boletos;
    std::vector<TnNossoNumero> nossos;
    bool imprimir = true;
    int cfgImpressao = 0;
    auto& ds = emissao->nClientDataSet;
    {
        kiv::db::EscopoTransacao tr(con);
        // First the lock: a concurrent run of this company stops here.
        for (const auto& c : rep.TravarNossosNumeros(empresa)) nossos.push_back({c.configuracao, c.nossoNumero});
        // Receipts, configurations and payers are loaded once into lookups by code, so the row
        // loop needs no query per receipt. They are read after the lock, as is the next slip code.
        const auto recibos = rep.RecibosDoPeriodo(empresa, emissao->FCompetInicial.date(), emissao->FCompetFinal.date());
        const auto configuracoes = rep.Configuracoes(empresa);
        const auto pagadores = rep.Pagadores();
        int codigo = rep.ProximoCodigoBoleto();
        const QDateTime agora = con.DataHoraAtual();

        ConfigurarProgressoTotal(ds.RecordCount(), QStringLiteral("Gerando boletos..."));
        SetProgressoVisivel(true);
        // The guards hide the progress bar and re-enable the grid on every way out of the block,
        // exceptions included, and also before the print question appears.
        auto esconder = qScopeGuard([this] { SetProgressoVisivel(false); });
        ds.DisableControls();
        auto libera = qScopeGuard([&ds] { ds.EnableControls(); });
        bool primeiro = true;
        int cfgAnterior = 0;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            IncProgressoTotal();
            // Unmarked rows are skipped after the progress step, because the total counts every
            // row of the dataset.
            if (ds.FieldByName(QStringLiteral("GERABOLETO")).AsInteger() != 1) continue;
            const int cfg = doContrato ? ds.FieldByName(QStringLiteral("CODIGOEMPRESACFGBOLETO")).AsInteger() : cfgUtilizar;
            // One change of configuration is enough to rule out printing, as the report takes a
            // single one and the flag is never set back. Configurations 3, 3 print with 3; 3, 5, 3
            // do not print.
            if (!primeiro && cfg != cfgAnterior) imprimir = false;
            primeiro = false;
            cfgAnterior = cfg;
            cfgImpressao = cfg;
            const int recibo = ds.FieldByName(QStringLiteral("CODIGORECIBO")).AsInteger();
            if (!configuracoes.contains(cfg)) {
                // Separates a configuration that was never chosen from one that is chosen but
                // unavailable, so the user knows what to correct.
                if (!doContrato && cfg <= 0)
                    erro(QStringLiteral("informe a configuração de boleto a utilizar (\"Configuração Boleto Utilizar\")."));
                erro(QStringLiteral("a configuração de boleto %1 não existe na empresa %2 ou não tem conta bancária.")
                         .arg(cfg)
                         .arg(empresa));
            }
            if (!recibos.contains(recibo)) erro(QStringLiteral("o recibo %1 não tem eventos do inquilino.").arg(recibo));
            const int pessoa = ds.FieldByName(QStringLiteral("CODIGOPESSOAFIN")).AsInteger();
            if (!pagadores.contains(pessoa)) erro(QStringLiteral("a pessoa %1 do recibo %2 não foi encontrada.").arg(pessoa).arg(recibo));
            int nosso = 0;
            for (auto& n : nossos)
                if (n.CodigoConfiguracao == cfg) {
                    // Incremented before use, so the list keeps the last number handed out: from a
                    // stored 120 the first slip gets 121, the next 122, and 122 is written back at
                    // the end.
                    nosso = ++n.NossoNumero;
                    break;
                }
            TBoleto* s = boletos.FactoryBoleto();
            s->CodigoBoleto = codigo;
            montar(*s, configuracoes.value(cfg), pagadores.value(pessoa), recibos.value(recibo), cfg, nosso, agora);
            try {
                // Runs while nothing has been inserted yet, so a slip that cannot be generated
                // stops the run before the saving phase begins.
                s->Gerar();
            } catch (const std::exception& e) {
                const auto* k = dynamic_cast<const kiv::Erro*>(&e);
                erro(QStringLiteral("recibo %1: %2").arg(recibo).arg(k ? k->mensagem() : QString::fromUtf8(e.what())));
            }
            // Codes are consecutive in row order: starting at 500, three slips get 500, 501 and
            // 502.
            ++codigo;
        }

        // The progress restarts for the second phase, now counting slips instead of grid rows.
        ConfigurarProgressoTotal(boletos.GetCountItems(), QStringLiteral("Salvando boletos..."));
        for (int i = 0; i < boletos.GetCountItems(); ++i) {
            const TBoleto& s = *boletos.GetItem(i);
            QString especie;
            try {
                auto opcoes = kiv::banco::TFactoryBoleto::Especie(s.Cedente.ContaBancaria.Banco);
                opcoes->Setar(s.EspecieTitulo);
                especie = opcoes->EspecieDocumento();
                rep.InserirBoleto(empresa, s, especie);
            } catch (const std::exception& e) {
                const auto* k = dynamic_cast<const kiv::Erro*>(&e);
                // The message about another user issuing slips passes through unchanged; other
                // failures are wrapped with the slip's number so the user can find it.
                if (k && k->mensagem() == kOutroUsuarioEmitindo) throw;
                throw kiv::Erro(
                    QStringLiteral("Erro ao lançar boleto: %1 - %2").arg(s.SeuNumero, k ? k->mensagem() : QString::fromUtf8(e.what())));
            }
            // A false result means the receipt already has a slip. Throwing here leaves before
            // Confirmar, so none of the run's slips is committed, not only this one.
            if (!rep.VincularRecibo(empresa, s.NumeroDocumento.toInt(), s.CodigoBoleto))
                throw kiv::Erro(QStringLiteral("O recibo %1 já tem boleto. Atualize a lista.").arg(s.NumeroDocumento));
            IncProgressoTotal();
        }
        // Every locked configuration is written back; those not used in this run get the number
        // they already had.
        for (const auto& n : nossos) rep.GravarNossoNumero(empresa, n.CodigoConfiguracao, n.NossoNumero);
        tr.Confirmar();
    }

    // After the commit: the slips stand whatever the print step does.
    if (!imprimir || boletos.GetCountItems() == 0) return;
    QStringList codigos;
    for (int i = 0; i < boletos.GetCountItems(); ++i) codigos << QString::number(boletos.GetItem(i)->CodigoBoleto);
    try {
        // The answer is the button's position in the list, so 0 is Sim; reordering the buttons
        // would reverse the meaning.
        if (Ndialogs::nMessageDlg(kPerguntaImprimir, TnTipoDialogo::Confirmacao, {Ndialogs::Sim, Ndialogs::Nao}) != 0) return;
        const QString formato = QStringLiteral("dd/MM/yyyy");
        // The report receives the codes of this run's slips joined by semicolons, for example
        // 500;501;502, along with the period and the shared configuration.
        Npqutil::ShowReport(kRelatorio, {{QStringLiteral("pCODIGOESCRIT"), QString::number(empresa)},
                                         {QStringLiteral("pCompetInicial"), emissao->FCompetInicial.date().toString(formato)},
                                         {QStringLiteral("pCompetFinal"), emissao->FCompetFinal.date().toString(formato)},
                                         {QStringLiteral("pConfiguracaoBoleto"), QString::number(cfgImpressao)},
                                         {QStringLiteral("pBanco"), QStringLiteral("0")},
                                         {QStringLiteral("pCodigoBolRecibo"), codigos.join(u';')},
                                         {QStringLiteral("pOrigemLctoCaixa"), QStringLiteral("1")},
                                         {QStringLiteral("pOrdem"), QStringLiteral("0")}});
    } catch (const std::exception& e) {
        const auto* k = dynamic_cast<const kiv::Erro*>(&e);
        // The slips are already committed, so a print failure becomes a warning and is not
        // rethrown; otherwise the caller would take the whole run as failed.
        emissao->FMensagens.push_back(
            TnMensagem{ntMsgAviso, QStringLiteral("Os boletos foram gravados, mas não foi possível imprimi-los: %1")
                                       .arg(k ? k->mensagem() : QString::fromUtf8(e.what()))});
    }
}
